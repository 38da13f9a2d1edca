#include "SimModels.h"

namespace SimModels {

void appendBlock36Models(QList<SimModel> &table)
{
    Q_UNUSED(table);
}

} // namespace SimModels
