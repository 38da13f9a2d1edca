#pragma once

#include <QString>

// The link of the temperature source or of the reference as the calibration
// page keeps it and hands it to the link dialog and back.
struct Struct_CalibrationLink
{
    QString Type;       // type label: "Nurab", "Nurab-R", "Velko", "Velko-R", "OV Ilvane" or "Other"
    QString SignalMode; // stored link word "串口", "网络" or "蓝牙" (or "Other"); empty before a choice
    QString Signal1;    // serial port, IP address or Bluetooth LE device name
    QString Signal2;    // baud rate, TCP port, empty for Bluetooth LE
    bool State = false; // the link counts as ready
};
