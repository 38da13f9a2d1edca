#include "SimModels.h"

namespace SimModels {

void appendSmallModels(QList<SimModel> &table)
{
    Q_UNUSED(table);
}

} // namespace SimModels
