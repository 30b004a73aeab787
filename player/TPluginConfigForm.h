#pragma once

// TPluginConfigForm: the modal dialog where the user loads and unloads input plug-ins, opens
// a plug-in's own Config and About boxes, and sets "Plugin First". Every refusal is a box
// with the caption "Confirm"; the table and the grid then stay as they were. What is loaded,
// and "Plugin First", are remembered in oggplayer.ini after every change.
//
// Threads: user-interface thread only. Handlers are public so tests can drive the dialog.
//
//   TPluginConfigForm form(host, ini);
//   form.ShowPluginConfig(engineReady, pluginFirst, engineWindow);   // modal

#include "common/IniFile.h"
#include "player/MessageWindow.h"

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

class PluginHost;

class TPluginConfigForm : public QDialog {
    Q_OBJECT
public:
    // Posted to the engine window when "Plugin First" is toggled; second parameter 1 or 0.
    static constexpr unsigned MsgPluginFirst = WINAMP_WM_USER + 109;
    static constexpr int GridRows = 9;  // row 0 is the header

    TPluginConfigForm(PluginHost& host, common::IniFile& settings, QWidget* parent = nullptr);

    // The engine's ShowPluginConfig: refuses while the engine is not ready, else fills the
    // dialog and shows it modally (modal = false shows it without waiting, for tests).
    void ShowPluginConfig(bool engineReady, bool pluginFirst, MessageWindow* engineWindow, bool modal = true);
    // Steps before showing: the check box, the list of plug-in files, the grid.
    void Prepare(bool pluginFirst, MessageWindow* engineWindow);

    void ClearPluginGrid();
    void FillPluginGrid();
    void btnLoadClick();
    void btnUnloadClick();
    void btnAboutClick();
    void btnConfigureClick();
    void PluginFirstClick();
    void btnCloseClick();

    // Grid rows as the user sees them: row 1 is the first plug-in.
    QString gridCell(int row, int column) const;
    void selectGridRow(int row);
    int loadedRowCount() const { return m_loadedRows; }

    QListWidget* PluginList;
    QTableWidget* PluginGrid;
    QCheckBox* PluginFirst;
    QPushButton* btnLoad;
    QPushButton* btnUnload;
    QPushButton* btnAbout;
    QPushButton* btnConfigure;
    QPushButton* btnClose;

private:
    void setGridRow(int row, const QString& name, const QString& description, const QString& types);
    int selectedRow() const;  // 1.. or 0 for none
    // The Name of the selected row, or empty when there is none.
    QString selectedName() const;
    void remember();

    PluginHost& m_host;
    common::IniFile& m_settings;
    MessageWindow m_window;  // the parent handed to a plug-in's Config and About
    MessageWindow* m_engineWindow = nullptr;
    int m_loadedRows = 0;
};
