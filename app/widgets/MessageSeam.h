#ifndef MESSAGESEAM_H
#define MESSAGESEAM_H

#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Every modal message box, file-name question, text question and number
// question of the program goes through here. By default a real QMessageBox /
// QFileDialog / QInputDialog is shown; a test installs
// an answerer that records the box and returns a chosen answer, so no test
// ever blocks on a dialog.
class MessageSeam
{
public:
    enum Kind { Information, Warning, Critical, Question };

    // Own labels for some of a box's standard buttons (e.g. Ok -> tr("确定")),
    // so the operator reads the program's words instead of Qt's; the answer
    // is still the standard button. Buttons not in the map keep Qt's label.
    using ButtonTexts = QMap<QMessageBox::StandardButton, QString>;

    struct Box
    {
        Kind kind = Information;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QWidget *parent = nullptr;
        ButtonTexts buttonTexts;
    };

    enum FileKind { OpenFile, SaveFile, ExistingDirectory };

    struct FileAsk
    {
        FileKind kind = OpenFile;
        QString caption;
        QString dir;
        QString filter;
        QWidget *parent = nullptr;
    };

    struct TextAsk
    {
        QString title;
        QString label;
        QString text; // what the field starts with
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QWidget *parent = nullptr;
    };

    struct NumberAsk
    {
        QString title;
        QString label;
        double value = 0.0; // what the field starts with
        double minimum = -2147483647.0;
        double maximum = 2147483647.0;
        int decimals = 1;
        QWidget *parent = nullptr;
    };

    using Answerer = std::function<QMessageBox::StandardButton(const Box &)>;
    // Returns the chosen path, or an empty text for "cancelled".
    using FileAnswerer = std::function<QString(const FileAsk &)>;
    // Sets *ok to whether the operator pressed OK and returns the text.
    using TextAnswerer = std::function<QString(const TextAsk &, bool *ok)>;
    // Sets *ok to whether the operator pressed OK and returns the number.
    using NumberAnswerer = std::function<double(const NumberAsk &, bool *ok)>;

    static QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                                   const ButtonTexts &buttonTexts = ButtonTexts());
    static QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                               const ButtonTexts &buttonTexts = ButtonTexts());
    static QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                                const ButtonTexts &buttonTexts = ButtonTexts());
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                                const ButtonTexts &buttonTexts = ButtonTexts());
    // Generic entry point used by the four above.
    static QMessageBox::StandardButton ask(const Box &box);

    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                                   const QString &filter = QString());
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                                   const QString &filter = QString());
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir = QString());
    static QString askFile(const FileAsk &ask);

    // A one-line text question (QInputDialog::getText). ok, when given, tells
    // whether the operator pressed OK; a cancelled question returns "".
    static QString getText(QWidget *parent, const QString &title, const QString &label,
                           QLineEdit::EchoMode echo = QLineEdit::Normal, const QString &text = QString(),
                           bool *ok = nullptr);
    static QString askText(const TextAsk &ask, bool *ok);

    // A number question (QInputDialog::getDouble) with its range and number
    // of decimals. ok, when given, tells whether the operator pressed OK; a
    // cancelled question returns the starting value. An answer is always a
    // finite number within the range.
    static double getDouble(QWidget *parent, const QString &title, const QString &label, double value,
                            double minimum, double maximum, int decimals, bool *ok = nullptr);
    static double askNumber(const NumberAsk &ask, bool *ok);

    // Test hooks. An empty function restores the real dialogs.
    static void setAnswerer(Answerer answerer);
    static void setFileAnswerer(FileAnswerer answerer);
    static void setTextAnswerer(TextAnswerer answerer);
    static void setNumberAnswerer(NumberAnswerer answerer);
    static bool hasAnswerer();
};

// Test helper: while alive, records every box, file, text and number
// question and answers them from queues. With an empty queue a box gets its
// default button, or when it has none, the first of its buttons in the order
// Ok, Yes, Save, Open, Retry, Ignore, No, Cancel, Close, Abort; a file
// question gets ""; a text or number question is cancelled.
class MessageSeamRecorder
{
public:
    MessageSeamRecorder();
    ~MessageSeamRecorder();
    MessageSeamRecorder(const MessageSeamRecorder &) = delete;
    MessageSeamRecorder &operator=(const MessageSeamRecorder &) = delete;

    void queueAnswer(QMessageBox::StandardButton answer) { m_Answers.append(answer); }
    void queueFile(const QString &path) { m_Files.append(path); }
    // The next text question is answered OK with this text ...
    void queueText(const QString &text) { m_Texts.append({true, text}); }
    // ... or cancelled.
    void queueTextCancel() { m_Texts.append({false, QString()}); }
    // The next number question is answered OK with this number ...
    void queueNumber(double value) { m_Numbers.append({true, value}); }
    // ... or cancelled.
    void queueNumberCancel() { m_Numbers.append({false, 0.0}); }

    QList<MessageSeam::Box> boxes;
    QList<MessageSeam::FileAsk> fileAsks;
    QList<MessageSeam::TextAsk> textAsks;
    QList<MessageSeam::NumberAsk> numberAsks;

    // Convenience for assertions: texts of the boxes seen so far.
    QStringList texts() const;
    const MessageSeam::Box &last() const { return boxes.last(); }

private:
    QList<QMessageBox::StandardButton> m_Answers;
    QStringList m_Files;
    QList<QPair<bool, QString>> m_Texts;
    QList<QPair<bool, double>> m_Numbers;
};

#endif // MESSAGESEAM_H
