#pragma once

#include "SimText.h"
#include "SimTextCommand.h"

#include <QByteArray>
#include <QList>
#include <QVector>

// The Hestra L card cage as its command set describes it: numbered slots,
// each empty or holding a board of eight inputs of one family (family code
// 0 thermistor, 1 platinum, 2 thermocouple); per input its state, unit
// flag, function code, wiring code, gain, offset and six coefficients; per
// board its rate (1-10) and filter count (0-15); the device-wide identity,
// version, baud rate, network address and filter count.
//
// "REAL:STAT 1" starts the scan, "REAL:STAT 0" stops it; "DATA?" answers
// one value per switched-on input of every present board, in board and
// input order, and "ERROR" while the scan is stopped. A board command for a
// slot beyond the cage, a malformed line or a code outside its table gets
// "ERROR"; a query for an empty slot "NO BOARD". "*RST" switches every
// input off. As the other text instruments, it does not answer
// "SYST:COMM:BAND" on the serial link nor "SYST:NET:IP" on the TCP link.
//
// Defaults: twelve slots, boards 1 (thermistor), 2 (platinum) and 3
// (thermocouple), the rest empty; every input on, unit flag 0, function 2
// (the thermistor's and platinum's "R(T)"/"ITS90", the thermocouple's "S"),
// wiring 4, gain 1, offset 0; rate 1, filter 0. Readings (before gain and
// offset) of input c on board b: temperature 20 + b + 0.1 c °C, resistance
// 10000 - 100 c Ω (thermistor) or 100 + 0.5 c Ω (platinum), voltage
// 0.001 (b + c) V (thermocouple).
class SimHestraL : public SimCommandInstrument
{
public:
    SimHestraL();

    static SimTextModel modelRow();

    void live(double seconds) override;

    // ---- State, for tests (any thread) --------------------------------------------
    // One family code per slot, -1 for an empty slot; every input of a new
    // board gets the defaults.
    void setSlots(const QList<int> &families);
    int slotCount() const;
    bool scanning() const;

    bool inputOn(int board, int input) const;
    void setInputOn(int board, int input, bool on);
    int unitFlag(int board, int input) const;
    int function(int board, int input) const;
    void setFunction(int board, int input, int code);
    int wire(int board, int input) const;
    void setWire(int board, int input, int code);
    float gain(int board, int input) const;
    float offset(int board, int input) const;
    QList<double> coefficients(int board, int input) const;
    int rate(int board) const;
    int filterCount(int board) const;
    // The reading in the input's current unit, before gain and offset.
    void setReading(int board, int input, double value);
    // The value "DATA?" reports for the input, as the driver parses it.
    double reported(int board, int input) const;

private:
    struct Input
    {
        bool on = true;
        int unit = 0;
        int function = 2;
        int wire = 4;
        double gain = 1.0;
        double offset = 0.0;
        QList<double> coefficients{100.0, 3.9083e-3, -5.775e-7, -4.183e-12, 0.0, 0.0};
        double temperature = 0.0;
        double measured = 0.0;   // resistance or voltage
    };
    struct Board
    {
        int family = -1;   // -1: empty slot
        int rate = 1;
        int filter = 0;
        QVector<Input> inputs;
    };

    QByteArray respondLocked(const QByteArray &line, SimProtocol::Link link, bool *silent) override;
    QByteArray reportedText(const Board &board, const Input &input) const;
    void fill(int slot);
    const Input *inputAt(int board, int input) const;
    Input *inputAt(int board, int input);

    QVector<Board> slots_;
    bool scanning_ = false;
};
