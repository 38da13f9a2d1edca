#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QDialog;
class Tavrion;
struct Struct_System;

// The pages the main window shows in its page area and the dialogs it runs,
// in one place. A page or dialog that is not part of the program yet is a
// plain empty stand-in; adding the real one is a one-line change in
// AppPages.cpp.
namespace AppPages {

enum Number {
    SystemSetPage = 0,
    DeviceSupportPage = 1,
    DeviceManagePage = 2,
    DeviceSetPage = 3,
    CalibrationPage = 4,
    ReportPage = 5,
    ViewLogPage = 6,
    PageCount = 7,
    NoPage = 100
};

struct Page
{
    QWidget *widget = nullptr;
    // Retranslates the page's form after a language change (settings page).
    std::function<void()> retranslate;
};

// Creates page n without a parent and hands it what it needs from the main
// window. NoPage (or any unknown number) gives an empty Page.
Page create(int n, Struct_System *system, Tavrion *window);

// Whether the page is the plain stand-in of a page not built yet.
bool isPlaceholder(const QWidget *page);

// The acquisition dialogs of the data-acquisition button, run modally in
// this order; each returns whether the operator accepted it.
bool runProjectDialog(Struct_System *system);
bool runImportDialog(Struct_System *system);
bool runChannelDialog(Struct_System *system);
bool runOnlineDialog(Struct_System *system);
void runAboutDialog(const QString &version);
void runContactDialog();

// Every modal dialog of the main window goes through here, so a test can
// answer it. The default runs QDialog::exec().
using DialogRunner = std::function<int(QDialog &)>;
void setDialogRunner(DialogRunner runner);
int execDialog(QDialog &dialog);

} // namespace AppPages
