/*
 * Builds the plug-in dialog and keeps its grid in step with the host's eight plug-in slots.
 * Prepare fills the file list and rebuilds the grid from the host. Load appends one row, Unload
 * clears the last row or rebuilds the grid, and every change that succeeds is saved through
 * remember(). Grid rows count from 1 as the user sees them and are stored at table row minus one;
 * m_loadedRows counts the rows filled from the top.
 */
#include "player/TPluginConfigForm.h"

#include "desktop/DesktopServices.h"
#include "player/PluginHost.h"
#include "player/RememberedPlugins.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Every refusal in the dialog uses this box: caption Confirm, no icon, only OK.
void confirm(const QString& text)
{
    desktop::showMessage(text, QStringLiteral("Confirm"), desktop::MessageIcon::None, desktop::MessageButtons::Ok);
}

// Word wrap stays off, so each note keeps to one line and the fixed-size layout widens to fit it.
QLabel* label(const QString& text, QWidget* parent)
{
    auto* result = new QLabel(text, parent);
    result->setWordWrap(false);
    return result;
}

} // namespace

TPluginConfigForm::TPluginConfigForm(PluginHost& host, common::IniFile& settings, QWidget* parent)
    : QDialog(parent), m_host(host), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Plug-in Configuration"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PluginList = new QListWidget(this);
    PluginList->setFixedWidth(130);

    PluginGrid = new QTableWidget(GridRows - 1, 3, this);
    PluginGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Decsription"), QStringLiteral("Playable File Types")});
    PluginGrid->verticalHeader()->setVisible(false);
    PluginGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PluginGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    PluginGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PluginGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    PluginGrid->setColumnWidth(0, 84);
    PluginGrid->setColumnWidth(1, 173);
    PluginGrid->setColumnWidth(2, 151);
    PluginGrid->verticalHeader()->setDefaultSectionSize(20);
    // Width is the three column widths plus 4. Height is 20 pixels for each of the GridRows rows,
    // header included, plus 6, so 186 pixels for 8 data rows.
    PluginGrid->setFixedSize(84 + 173 + 151 + 4, 20 * GridRows + 6);

    PluginFirst = new QCheckBox(QStringLiteral("Plugin First"), this);
    btnLoad = new QPushButton(QStringLiteral("Load"), this);
    btnUnload = new QPushButton(QStringLiteral("Unload"), this);
    btnAbout = new QPushButton(QStringLiteral("About"), this);
    btnConfigure = new QPushButton(QStringLiteral("Configure"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);

    auto* lists = new QGridLayout;
    lists->addWidget(label(QStringLiteral("Plug-ins"), this), 0, 0);
    lists->addWidget(label(QStringLiteral("Loaded Plug-ins"), this), 0, 1);
    lists->addWidget(PluginList, 1, 0);
    lists->addWidget(PluginGrid, 1, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnLoad, btnUnload, btnAbout, btnConfigure})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("Note : Plug-ins must reside in <program_directory>/Plugins directory"), this));
    layout->addWidget(label(QStringLiteral("Only Winamp 2 version is acceptable"), this));
    layout->addWidget(label(QStringLiteral("Maximum 8 plug-ins can be loaded"), this));
    layout->addLayout(lists);
    layout->addWidget(PluginFirst);
    layout->addWidget(label(QStringLiteral("( if checked then Winamp plug-in is applied for the file types which can"), this));
    layout->addWidget(label(QStringLiteral("be played by both BASS and Winamp plug-in )"), this));
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnLoad, &QPushButton::clicked, this, &TPluginConfigForm::btnLoadClick);
    connect(btnUnload, &QPushButton::clicked, this, &TPluginConfigForm::btnUnloadClick);
    connect(btnAbout, &QPushButton::clicked, this, &TPluginConfigForm::btnAboutClick);
    connect(btnConfigure, &QPushButton::clicked, this, &TPluginConfigForm::btnConfigureClick);
    connect(PluginFirst, &QCheckBox::clicked, this, &TPluginConfigForm::PluginFirstClick);
    connect(btnClose, &QPushButton::clicked, this, &TPluginConfigForm::btnCloseClick);
}

void TPluginConfigForm::ShowPluginConfig(bool engineReady, bool pluginFirst, MessageWindow* engineWindow, bool modal)
{
    if (!engineReady) {
        confirm(QStringLiteral("Player is not ready !"));
        return;
    }
    Prepare(pluginFirst, engineWindow);
    // adjustSize comes first so that rect() holds the final size when the dialog is centred on its
    // screen's available area.
    adjustSize();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (modal)
        exec();
    else
        show();
}

void TPluginConfigForm::Prepare(bool pluginFirst, MessageWindow* engineWindow)
{
    PluginFirst->setChecked(pluginFirst);
    PluginList->clear();
    // The list holds the plug-in files found in the host's plug-in folder, whether they are loaded
    // or not.
    PluginList->addItems(RememberedPlugins::pluginFiles(m_host.pluginFolder()));
    // The grid is cleared first because FillPluginGrid writes only the rows of loaded plug-ins and
    // would leave rows from an earlier showing behind.
    ClearPluginGrid();
    FillPluginGrid();
    m_engineWindow = engineWindow;
}

void TPluginConfigForm::ClearPluginGrid()
{
    // Repaints are held off while rows 1 to 8 are emptied, and the selection is dropped so that no
    // blank row stays selected.
    PluginGrid->setUpdatesEnabled(false);
    for (int row = 1; row < GridRows; ++row)
        setGridRow(row, {}, {}, {});
    PluginGrid->clearSelection();
    PluginGrid->setUpdatesEnabled(true);
}

void TPluginConfigForm::FillPluginGrid()
{
    // Slots with an empty Name are skipped, so loaded plug-ins fill the rows from 1 without gaps:
    // with slots 0 and 3 loaded, they take rows 1 and 2 and m_loadedRows is 2.
    m_loadedRows = 0;
    for (int slot = 0; slot < 8; ++slot) {
        const TPluginInfo info = m_host.infoOf(slot);
        if (info.Name.isEmpty())
            continue;
        ++m_loadedRows;
        setGridRow(m_loadedRows, info.Name, info.Description, info.FileExtensions);
    }
}

void TPluginConfigForm::btnLoadClick()
{
    if (PluginList->count() == 0) {
        confirm(QStringLiteral("No plug-in to load"));
        return;
    }
    // A list can have a current item with nothing selected, so the item must also be selected.
    if (!PluginList->currentItem() || !PluginList->currentItem()->isSelected()) {
        confirm(QStringLiteral("Select plug-in to load first"));
        return;
    }
    const QString name = PluginList->currentItem()->text();
    // A non-zero code from the host is a failure; loadResultText gives the box its text and the
    // grid is left untouched.
    const int code = m_host.load(name);
    if (code != 0) {
        confirm(loadResultText(code));
        return;
    }
    // The new plug-in's record is read from the slot the host gave it and is written below the
    // last filled row.
    const TPluginInfo info = m_host.infoOf(m_host.find(name));
    ++m_loadedRows;
    setGridRow(m_loadedRows, info.Name, info.Description, info.FileExtensions);
    remember();
}

void TPluginConfigForm::btnUnloadClick()
{
    if (m_loadedRows == 0) {
        confirm(QStringLiteral("No plug-ins are loaded"));
        return;
    }
    // The name and the row are taken before unloading, while the selection still shows the
    // plug-in.
    const QString name = selectedName();
    if (name.isEmpty()) {
        confirm(QStringLiteral("Select plug-in to unload first"));
        return;
    }
    const int row = selectedRow();
    const int code = m_host.unload(name);
    if (code != 0) {
        confirm(unloadResultText(code));
        return;
    }
    // For the last filled row, clearing that row is enough. Any earlier row would leave a gap, so
    // the grid is rebuilt from the slots instead: unloading row 1 of 3 moves rows 2 and 3 up.
    if (row == m_loadedRows) {
        setGridRow(row, {}, {}, {});
        --m_loadedRows;
    } else {
        ClearPluginGrid();
        FillPluginGrid();
    }
    remember();
}

void TPluginConfigForm::btnAboutClick()
{
    if (m_loadedRows == 0) {
        confirm(QStringLiteral("No plug-ins to query are loaded"));
        return;
    }
    const QString name = selectedName();
    if (name.isEmpty()) {
        confirm(QStringLiteral("Select plug-in to query first"));
        return;
    }
    // If the host has no module for the name, or the plug-in has no About function, nothing is
    // shown. The box's parent is the dialog's own message window.
    if (In_Module* module = m_host.moduleOf(m_host.find(name)); module && module->About)
        module->About(m_window.handle());
}

void TPluginConfigForm::btnConfigureClick()
{
    if (m_loadedRows == 0) {
        confirm(QStringLiteral("No plug-ins to configure are loaded"));
        return;
    }
    const QString name = selectedName();
    if (name.isEmpty()) {
        confirm(QStringLiteral("Select plug-in to configure first"));
        return;
    }
    if (In_Module* module = m_host.moduleOf(m_host.find(name)); module && module->Config)
        module->Config(m_window.handle());
}

void TPluginConfigForm::PluginFirstClick()
{
    const bool checked = PluginFirst->isChecked();
    // Without an engine window the choice is only saved. With one, the engine is told through
    // MsgPluginFirst, with 1 for checked and 0 for unchecked.
    if (m_engineWindow)
        m_engineWindow->post(MsgPluginFirst, 0, checked ? 1 : 0);
    remember();
}

void TPluginConfigForm::btnCloseClick()
{
    close();
}

QString TPluginConfigForm::gridCell(int row, int column) const
{
    const QTableWidgetItem* item = PluginGrid->item(row - 1, column);
    return item ? item->text() : QString();
}

void TPluginConfigForm::selectGridRow(int row)
{
    PluginGrid->selectRow(row - 1);
}

void TPluginConfigForm::setGridRow(int row, const QString& name, const QString& description, const QString& types)
{
    // Each call puts three new items in the row; the table owns them and deletes the items they
    // replace.
    const QString cells[] = {name, description, types};
    for (int column = 0; column < 3; ++column)
        PluginGrid->setItem(row - 1, column, new QTableWidgetItem(cells[column]));
}

int TPluginConfigForm::selectedRow() const
{
    const QModelIndexList rows = PluginGrid->selectionModel()->selectedRows();
    // With single-row selection there is at most one selected row, and adding one turns its table
    // index into the user's row number.
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

QString TPluginConfigForm::selectedName() const
{
    const int row = selectedRow();
    // A selected row that is blank also gives an empty name, so the handlers treat it as no
    // selection.
    return row > 0 ? gridCell(row, 0) : QString();
}

void TPluginConfigForm::remember()
{
    // The settings are a convenience: a file that cannot be written costs nothing now.
    RememberedPlugins::save(m_host, m_settings, PluginFirst->isChecked());
}
