/*
 * Gives the 16-channel platinum module the behaviour of CollectionBrenik_RTD_32CH, with its own
 * model row.
 */
#include "CollectionArvel_RTD_16CH.h"

CollectionArvel_RTD_16CH::CollectionArvel_RTD_16CH(const ArvelModel &row) : CollectionBrenik_RTD_32CH(row)
{
}
