/*
 * Sends every message box and every file, text and number prompt through one function per kind.
 * Each function first asks a replaceable answerer and shows the real Qt dialog only when none is
 * set. The answerers are function-local statics shared by the whole process, and setting one to
 * nullptr restores the real dialog. MessageSeamRecorder installs all four answerers in its
 * constructor, records each request, replays queued answers, and clears all four in its
 * destructor. A second recorder therefore replaces the first one's answerers, and the first one's
 * destructor then clears them all.
 */
#include "MessageSeam.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>

#include <cmath>

namespace {

// As a function-local static, the answerer is constructed on the first call rather than during
// static initialization.
MessageSeam::Answerer &answerer()
{
    static MessageSeam::Answerer a;
    return a;
}

MessageSeam::FileAnswerer &fileAnswerer()
{
    static MessageSeam::FileAnswerer a;
    return a;
}

MessageSeam::TextAnswerer &textAnswerer()
{
    static MessageSeam::TextAnswerer a;
    return a;
}

MessageSeam::NumberAnswerer &numberAnswerer()
{
    static MessageSeam::NumberAnswerer a;
    return a;
}

// Used by the recorder when no answer is queued. It acts like a user who accepts: the given
// default, otherwise the first offered button in this order. Yes|No with no default gives Yes;
// No|Cancel gives No.
QMessageBox::StandardButton fallbackAnswer(const MessageSeam::Box &box)
{
    if (box.defaultButton != QMessageBox::NoButton)
        return box.defaultButton;
    static const QMessageBox::StandardButton order[] = {
        QMessageBox::Ok,     QMessageBox::Yes, QMessageBox::Save,   QMessageBox::Open,  QMessageBox::Retry,
        QMessageBox::Ignore, QMessageBox::No,  QMessageBox::Cancel, QMessageBox::Close, QMessageBox::Abort};
    for (QMessageBox::StandardButton b : order)
        if (box.buttons.testFlag(b))
            return b;
    // Reached only when none of the listed buttons is offered, for example when only Help is
    // offered.
    return QMessageBox::NoButton;
}

// Packs the arguments into one Box, so an answerer sees the same record whichever helper was
// called.
QMessageBox::StandardButton make(MessageSeam::Kind kind, QWidget *parent, const QString &title, const QString &text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def,
                                 const MessageSeam::ButtonTexts &buttonTexts)
{
    MessageSeam::Box box;
    box.kind = kind;
    box.title = title;
    box.text = text;
    box.buttons = buttons;
    box.defaultButton = def;
    box.parent = parent;
    box.buttonTexts = buttonTexts;
    return MessageSeam::ask(box);
}

} // namespace

QMessageBox::StandardButton MessageSeam::ask(const Box &box)
{
    // An installed answerer answers without any window being shown.
    if (answerer())
        return answerer()(box);
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (box.kind) {
    case Information:
        icon = QMessageBox::Information;
        break;
    case Warning:
        icon = QMessageBox::Warning;
        break;
    case Critical:
        icon = QMessageBox::Critical;
        break;
    case Question:
        icon = QMessageBox::Question;
        break;
    }
    // Built by hand rather than through QMessageBox's static helpers so that
    // the buttons can carry our own labels; otherwise it behaves the same,
    // down to the default button: the given one, else the first button with
    // the accept role.
    QMessageBox msgBox(icon, box.title, box.text, QMessageBox::NoButton, box.parent);
    // Visits each standard-button bit from lowest to highest. Buttons are therefore added in enum
    // order, and with no given default the lowest-valued accept-role button wins. For Ok|Cancel,
    // Ok has the lower value and the accept role, so it becomes the default.
    for (uint mask = QMessageBox::FirstButton; mask <= QMessageBox::LastButton; mask <<= 1) {
        const auto sb = QMessageBox::StandardButton(uint(box.buttons) & mask);
        if (sb == QMessageBox::NoButton)
            continue;
        QPushButton *button = msgBox.addButton(sb);
        if (box.buttonTexts.contains(sb))
            button->setText(box.buttonTexts.value(sb));
        // Once a default is set, later buttons are only added and labelled.
        if (msgBox.defaultButton())
            continue;
        if (box.defaultButton == QMessageBox::NoButton ? msgBox.buttonRole(button) == QMessageBox::AcceptRole
                                                       : sb == box.defaultButton)
            msgBox.setDefaultButton(button);
    }
    if (msgBox.exec() == -1)
        return QMessageBox::Cancel;
    // The clicked button is mapped back to its standard value, so a custom label never changes
    // what the caller receives.
    return msgBox.standardButton(msgBox.clickedButton());
}

QMessageBox::StandardButton MessageSeam::information(QWidget *parent, const QString &title, const QString &text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton,
                                                     const ButtonTexts &buttonTexts)
{
    return make(Information, parent, title, text, buttons, defaultButton, buttonTexts);
}

QMessageBox::StandardButton MessageSeam::warning(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton,
                                                 const ButtonTexts &buttonTexts)
{
    return make(Warning, parent, title, text, buttons, defaultButton, buttonTexts);
}

QMessageBox::StandardButton MessageSeam::critical(QWidget *parent, const QString &title, const QString &text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton,
                                                  const ButtonTexts &buttonTexts)
{
    return make(Critical, parent, title, text, buttons, defaultButton, buttonTexts);
}

QMessageBox::StandardButton MessageSeam::question(QWidget *parent, const QString &title, const QString &text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton,
                                                  const ButtonTexts &buttonTexts)
{
    return make(Question, parent, title, text, buttons, defaultButton, buttonTexts);
}

QString MessageSeam::askFile(const FileAsk &ask)
{
    if (fileAnswerer())
        return fileAnswerer()(ask);
    switch (ask.kind) {
    case OpenFile:
        return QFileDialog::getOpenFileName(ask.parent, ask.caption, ask.dir, ask.filter);
    case SaveFile:
        return QFileDialog::getSaveFileName(ask.parent, ask.caption, ask.dir, ask.filter);
    case ExistingDirectory:
        // A directory prompt takes no filter, so ask.filter is ignored for this kind.
        return QFileDialog::getExistingDirectory(ask.parent, ask.caption, ask.dir);
    }
    // Reached only for a kind value outside the three handled above.
    return QString();
}

QString MessageSeam::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter)
{
    return askFile({OpenFile, caption, dir, filter, parent});
}

QString MessageSeam::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter)
{
    return askFile({SaveFile, caption, dir, filter, parent});
}

QString MessageSeam::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return askFile({ExistingDirectory, caption, dir, QString(), parent});
}

QString MessageSeam::askText(const TextAsk &ask, bool *ok)
{
    bool accepted = false;
    QString text;
    if (textAnswerer())
        text = textAnswerer()(ask, &accepted);
    else
        text = QInputDialog::getText(ask.parent, ask.title, ask.label, ask.echo, ask.text, &accepted);
    // ok is optional. A rejected prompt returns an empty string even if the answerer supplied
    // text.
    if (ok)
        *ok = accepted;
    return accepted ? text : QString();
}

QString MessageSeam::getText(QWidget *parent, const QString &title, const QString &label,
                             QLineEdit::EchoMode echo, const QString &text, bool *ok)
{
    return askText({title, label, text, echo, parent}, ok);
}

double MessageSeam::askNumber(const NumberAsk &ask, bool *ok)
{
    bool accepted = false;
    double value = ask.value;
    if (numberAnswerer())
        value = numberAnswerer()(ask, &accepted);
    else
        value = QInputDialog::getDouble(ask.parent, ask.title, ask.label, ask.value, ask.minimum, ask.maximum,
                                        ask.decimals, &accepted);
    // The real dialog keeps its answer in range; an answerer is held to the
    // same promise, so no caller ever sees a number it did not allow.
    if (accepted && !(std::isfinite(value) && value >= ask.minimum && value <= ask.maximum))
        accepted = false;
    if (ok)
        *ok = accepted;
    // A refused answer returns the value the caller offered. For example, with value 5 and range
    // 0..10, an answerer that accepts 12 or NaN yields ok false and 5.
    return accepted ? value : ask.value;
}

double MessageSeam::getDouble(QWidget *parent, const QString &title, const QString &label, double value,
                              double minimum, double maximum, int decimals, bool *ok)
{
    NumberAsk ask;
    ask.title = title;
    ask.label = label;
    ask.value = value;
    ask.minimum = minimum;
    ask.maximum = maximum;
    ask.decimals = decimals;
    ask.parent = parent;
    return askNumber(ask, ok);
}

void MessageSeam::setAnswerer(Answerer a)
{
    // Assigning nullptr empties the function, so the next call shows the real dialog again.
    answerer() = std::move(a);
}

void MessageSeam::setFileAnswerer(FileAnswerer a)
{
    fileAnswerer() = std::move(a);
}

void MessageSeam::setTextAnswerer(TextAnswerer a)
{
    textAnswerer() = std::move(a);
}

void MessageSeam::setNumberAnswerer(NumberAnswerer a)
{
    numberAnswerer() = std::move(a);
}

// Reports only the message-box answerer, not the file, text or number answerers.
bool MessageSeam::hasAnswerer()
{
    return static_cast<bool>(answerer());
}

MessageSeamRecorder::MessageSeamRecorder()
{
    // Each lambda captures this, which is why the destructor must clear them before the recorder
    // goes away.
    MessageSeam::setAnswerer([this](const MessageSeam::Box &box) {
        boxes.append(box);
        // Queued answers are used first in, first out; once the queue is empty, fallbackAnswer
        // stands in.
        if (!m_Answers.isEmpty())
            return m_Answers.takeFirst();
        return fallbackAnswer(box);
    });
    MessageSeam::setFileAnswerer([this](const MessageSeam::FileAsk &ask) {
        fileAsks.append(ask);
        // An empty queue answers with an empty name, the same result a cancelled real file dialog
        // gives.
        return m_Files.isEmpty() ? QString() : m_Files.takeFirst();
    });
    MessageSeam::setTextAnswerer([this](const MessageSeam::TextAsk &ask, bool *ok) {
        textAsks.append(ask);
        // An empty queue answers "not accepted", so askText returns an empty string.
        const QPair<bool, QString> answer = m_Texts.isEmpty() ? qMakePair(false, QString()) : m_Texts.takeFirst();
        *ok = answer.first;
        return answer.second;
    });
    MessageSeam::setNumberAnswerer([this](const MessageSeam::NumberAsk &ask, bool *ok) {
        numberAsks.append(ask);
        // An empty queue answers "not accepted", so askNumber returns the value the caller
        // offered.
        const QPair<bool, double> answer = m_Numbers.isEmpty() ? qMakePair(false, 0.0) : m_Numbers.takeFirst();
        *ok = answer.first;
        return answer.second;
    });
}

MessageSeamRecorder::~MessageSeamRecorder()
{
    // Clearing restores the real dialogs even if a later recorder had replaced these answerers.
    MessageSeam::setAnswerer(nullptr);
    MessageSeam::setFileAnswerer(nullptr);
    MessageSeam::setTextAnswerer(nullptr);
    MessageSeam::setNumberAnswerer(nullptr);
}

// The texts come in the order the boxes were asked.
QStringList MessageSeamRecorder::texts() const
{
    QStringList out;
    for (const MessageSeam::Box &b : boxes)
        out << b.text;
    return out;
}
