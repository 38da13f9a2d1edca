#pragma once

// Defaults of the Arvel 16-channel platinum and Brenik 32-channel rows
// (SimModelsRtd16Brenik.cpp) that tests compare against.
namespace SimModels {

// Platinum coefficient k (0 R0, 1 A, 2 B, 3 C, 4 A4, 5 B4) of a channel.
double rtdCoefficient(int channel, int k);

} // namespace SimModels
