#pragma once

// Facts of the Hestra L card cage shared by its driver, its simulator and
// its tests: the model text, the slot and input numbering, the board family
// codes and the code tables of its board commands.
namespace HestraL {

constexpr char Model[] = "Hestra-L";

// Slots assumed until the cage reports its own ("ROUT:CHAN:STAT?").
constexpr int DefaultSlots = 12;
constexpr int Inputs = 8;            // inputs of one board
// Channel number = board x 100 + input (board 3, input 8: 308).
constexpr int BoardFactor = 100;

// Board families ("TYPE:BOARD?"); any other code counts as a thermistor board.
constexpr int FamilyNtc = 0;
constexpr int FamilyRtd = 1;
constexpr int FamilyTc = 2;

// Function codes per board family ("TEMP:TYPE:BOARD<b>"): index = code. A
// code past the table reads as the last word.
constexpr const char *NtcFunctions[] = {"Other", "T(R)", "R(T)"};
constexpr const char *RtdFunctions[] = {"PT", "CVD", "ITS90"};
constexpr const char *TcFunctions[] = {"K", "R", "S", "T"};

// Wiring codes ("WIRE:BOARD<b>"): 2 two-wire, 3 three-wire, 4 four-wire, 5 automatic.
constexpr int WireFirst = 2;
constexpr int WireAuto = 5;

// Board sample rate "1Hz" .. "10Hz" (code k for "kHz"), filter count 0 .. 15.
constexpr int MaxRate = 10;
constexpr int MaxFilter = 15;

} // namespace HestraL
