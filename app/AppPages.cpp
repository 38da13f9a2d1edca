/*
 * Builds the pages of the main window's page area and runs its modal dialogs. create maps a page
 * number to a new parentless widget, hands it the shared system data and, for the settings page,
 * wires its database and language signals to the main window. Pages that must follow a language
 * change also return a retranslate callback. Every dialog goes through execDialog, so a runner set
 * with setDialogRunner can answer them instead of QDialog::exec.
 */
#include "AppPages.h"

#include <QDialog>
#include <QObject>

#include "AboutUs.h"
#include "AcquisitionDevice.h"
#include "AcquisitionSet.h"
#include "Calibration.h"
#include "Message.h"
#include "ParametersChannel.h"
#include "ParametersImport.h"
#include "ParametersMode.h"
#include "ParametersOnLine.h"
#include "Struct_System.h"
#include "SystemSet.h"
#include "SystemSetDevice.h"
#include "Tavrion.h"
#include "VerificationReport.h"
#include "ViewLog.h"

namespace AppPages {

namespace {

// Empty by default, which means execDialog uses QDialog::exec.
DialogRunner g_runner;

// Name of the dynamic property that marks an empty page; isPlaceholder reads the same name.
const char *const kPlaceholderProperty = "daqPlaceholderPage";

// Stand-in for a page of a later part of the program: an empty page in the
// page area, so every button already follows the page mechanism.
[[maybe_unused]] Page placeholder(int n)
{
    auto *w = new QWidget;
    // The page number goes into the object name, so such pages can be told apart by name.
    w->setObjectName(QStringLiteral("PlaceholderPage_%1").arg(n));
    w->setProperty(kPlaceholderProperty, true);
    return {w, {}};
}

template <class P>
Page plainPage(P *page)
{
    // These pages get no retranslate callback, so a language change does not touch them through
    // Page.
    return {page, {}};
}

template <class P>
Page systemPage(P *page, Struct_System *system)
{
    // The page keeps the pointer it is given; the system object must outlive the page.
    page->SetSystem(system);
    return {page, {}};
}

// The settings page also closes and reopens the database around a restore
// and changes the language, through the main window.
template <class P>
Page settingsPage(P *page, Struct_System *system, Tavrion *window)
{
    page->SetSystem(system);
    QObject::connect(page, &P::SQListOpen_signals, window, &Tavrion::SQListOpen_slots);
    QObject::connect(page, &P::SQListClose_signals, window, &Tavrion::SQListClose_slots);
    QObject::connect(page, &P::Language_signals, window, &Tavrion::Language_slots);
    // The callback holds the raw page pointer and must not be called after the page is destroyed.
    return {page, [page] { page->Retranslate(); }};
}

template <class D>
bool runWithSystem(D *dialog, Struct_System *system)
{
    dialog->SetSystem(system);
    // Passing through execDialog lets a test runner decide the result.
    const bool accepted = execDialog(*dialog) == QDialog::Accepted;
    // The dialog is deleted here whatever the result, so callers pass a new heap dialog and must
    // not keep it.
    delete dialog;
    return accepted;
}

} // namespace

Page create(int n, Struct_System *system, Tavrion *window)
{
    switch (n) {
    case SystemSetPage:     return settingsPage(new SystemSet, system, window);
    case DeviceSupportPage: return plainPage(new SystemSetDevice);
    case DeviceManagePage:  return systemPage(new AcquisitionDevice, system);
    case DeviceSetPage:     return plainPage(new AcquisitionSet);
    case CalibrationPage:   return systemPage(new Calibration, system);
    case ReportPage: {
        auto *page = new VerificationReport;
        page->SetSystem(system);
        return {page, [page] { page->Retranslate(); }};
    }
    case ViewLogPage:       return systemPage(new ViewLog, system);
    // NoPage and every unknown number give a Page with a null widget and no callback.
    default:                return {};
    }
}

bool isPlaceholder(const QWidget *page)
{
    // A null page, or one without the property, is not counted as a placeholder.
    return page && page->property(kPlaceholderProperty).toBool();
}

bool runProjectDialog(Struct_System *system)
{
    return runWithSystem(new ParametersMode, system);
}

bool runImportDialog(Struct_System *system)
{
    return runWithSystem(new ParametersImport, system);
}

bool runChannelDialog(Struct_System *system)
{
    return runWithSystem(new ParametersChannel, system);
}

bool runOnlineDialog(Struct_System *system)
{
    return runWithSystem(new ParametersOnLine, system);
}

void runAboutDialog(const QString &version)
{
    // The dialog lives on the stack and its result is ignored.
    AboutUs d;
    d.SetVersion(version);
    execDialog(d);
}

void runContactDialog()
{
    Message d;
    execDialog(d);
}

void setDialogRunner(DialogRunner runner)
{
    g_runner = std::move(runner);
}

int execDialog(QDialog &dialog)
{
    // The runner's return value takes the place of the dialog's exec result.
    if (g_runner)
        return g_runner(dialog);
    return dialog.exec();
}

} // namespace AppPages
