#include "SimModels.h"

namespace SimModels {

void appendRtd16BrenikModels(QList<SimModel> &table)
{
    Q_UNUSED(table);
}

} // namespace SimModels
