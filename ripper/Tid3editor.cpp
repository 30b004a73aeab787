/*
 * Builds the tag editor dialog from two halves: a folder browser on the left (an editable folder
 * combo, an up button and a tree view over a QFileSystemModel of sub-folders and *.mp3 files) and
 * a tags::Id3TagForm on the right. setFolder() is where the folder changes; it resets the
 * selection, the model root, the combo and the tag form. Every selection change, folder change and
 * showing of the dialog goes through PTShellList1SelectItem(), which hands the selected path to
 * the form. Save and Remove pass the same path to the form and report a false result.
 */
#include "ripper/Tid3editor.h"

#include "common/FolderChain.h"
#include "common/ProgramPaths.h"
#include "desktop/DesktopServices.h"
#include "tagform/Id3TagForm.h"
#include "ripper/LinkLabel.h"
#include "ripper/TId3Help.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>

Tid3editor::Tid3editor(QWidget* parent)
    : QDialog(parent)
    , m_icons(std::make_unique<QFileIconProvider>())
{
    setWindowTitle(QStringLiteral("ID3 Tag Editor"));
    buildControls();
    showStartFolder();
    resize(860, 480);
}

Tid3editor::~Tid3editor()
{
    // The model's reader thread asks the icon provider; the model goes first.
    PTShellList1->setModel(nullptr);
    // Left to the QObject parent, the model would be deleted only after the member m_icons, which
    // it still points to, is destroyed.
    delete shellModel;
}

void Tid3editor::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    outer->addLayout(panes, 1);

    // Left: the folder and its MP3 files.
    auto* browse = new QVBoxLayout;
    // Must run before the rows below, which place the controls it creates.
    buildFolderControls();
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(ShellComboBox, 1);
    folderRow->addWidget(UpButton);
    browse->addLayout(folderRow);
    browse->addWidget(PTShellList1, 1);
    panes->addLayout(browse, 1);

    // Right: the tag, its text edits held to what a v1 tag stores while "Save As V1" is checked.
    tags::Id3TagForm::Look look;
    look.genreCaption = QStringLiteral("Genre");
    look.zeroTrackShown = true;
    look.textMinimumWidth = 240;
    tagForm = new tags::Id3TagForm(look, this);
    // These pointers name controls that belong to the form; nothing here creates or deletes them.
    VersionLabel = tagForm->versionLabel;
    TitleEdit = tagForm->titleEdit;
    ArtistEdit = tagForm->artistEdit;
    AlbumEdit = tagForm->albumEdit;
    YearEdit = tagForm->yearEdit;
    TrackEdit = tagForm->trackEdit;
    CommentEdit = tagForm->commentEdit;
    GenreComboBox = tagForm->genreCombo;
    genreEdit = tagForm->genreEdit;
    radio_v1 = tagForm->v1Radio;
    Radio_v2 = tagForm->v2Radio;
    panes->addWidget(tagForm);

    // Bottom: the help link and the buttons.
    auto* bottom = new QHBoxLayout;
    HelpLink = new LinkLabel(QStringLiteral(" What is ID3 Tag?"), [this] { HelpLinkClick(); }, this);
    SaveButton = new QPushButton(QStringLiteral("Save"), this);
    RemoveButton = new QPushButton(QStringLiteral("Remove"), this);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(HelpLink);
    bottom->addStretch(1);
    for (QPushButton* b : {SaveButton, RemoveButton, CloseButton}) {
        // Auto-default buttons of a dialog can answer Enter; with it off, Enter typed in the
        // folder path or a tag field does not save, remove or close.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    outer->addLayout(bottom);

    connect(SaveButton, &QPushButton::clicked, this, &Tid3editor::SaveButtonClick);
    connect(RemoveButton, &QPushButton::clicked, this, &Tid3editor::RemoveButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &Tid3editor::CloseButtonClick);
}

void Tid3editor::showEvent(QShowEvent* event)
{
    // The file may have been changed while the editor was closed: show what it holds now.
    PTShellList1SelectItem();
    QDialog::showEvent(event);
}

void Tid3editor::clearFields()
{
    tagForm->clearFields();
}

void Tid3editor::radio_v1Click()
{
    tagForm->showVersion(true);
}

void Tid3editor::Radio_v2Click()
{
    tagForm->showVersion(false);
}

void Tid3editor::PTShellList1SelectItem()
{
    // selectedFile() is empty when no row is selected, and the empty path is handed to the form as
    // is.
    if (tagForm->showTagOf(selectedFile()) == tags::Id3TagForm::Shown::NoTag)
        tagForm->offerBothVersions();
}

void Tid3editor::SaveButtonClick()
{
    // The track text is checked before the file is touched, so a bad number leaves the file as it
    // was.
    const std::optional<quint8> track = tags::Id3TagForm::trackNumber(TrackEdit->text());
    if (!track) {
        desktop::showMessage(QStringLiteral("Please enter Track as integer!"), QStringLiteral("Error"),
                             desktop::MessageIcon::Error);
        return;
    }
    const QString path = selectedFile();
    // An empty path from no selection is passed on as well; a false result is reported with the
    // path shown.
    if (!tagForm->saveTo(path, *track))
        desktop::showMessage(QStringLiteral("Can not save tag to the file: ") + path, QString(),
                             desktop::MessageIcon::Error);
}

void Tid3editor::RemoveButtonClick()
{
    const QString path = selectedFile();
    if (!tagForm->removeFrom(path))
        desktop::showMessage(QStringLiteral("Can not remove tag from the file: ") + path, QString(),
                             desktop::MessageIcon::Error);
}

void Tid3editor::CloseButtonClick()
{
    reject();
}

void Tid3editor::HelpLinkClick()
{
    // Nothing happens until the owner has set helpBox.
    if (helpBox)
        helpBox->exec();
}

// The editor's folder combo, up-one-level button and file list: a folder at a time, its
// sub-folders and its *.mp3 files, hidden ones included.
namespace {

QString startFolder()
{
    const QString music = common::musicFolder();
    // Falls back to the home folder when the music folder is missing or is not a folder.
    return QFileInfo(music).isDir() ? music : QDir::homePath();
}

} // namespace

void Tid3editor::buildFolderControls()
{
    ShellComboBox = new QComboBox(this);
    ShellComboBox->setEditable(true);
    // A typed path is never added as an item; ShellComboBoxChange() reads it from the edit text.
    ShellComboBox->setInsertPolicy(QComboBox::NoInsert);
    ShellComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ShellComboBox->setMinimumContentsLength(24);
    UpButton = new QToolButton(this);
    UpButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    UpButton->setToolTip(QStringLiteral("Up One Level"));

    shellModel = new QFileSystemModel(this);
    // The model only borrows the provider; m_icons keeps it alive, and the destructor removes the
    // model first.
    shellModel->setIconProvider(m_icons.get());
    shellModel->setReadOnly(true);
    // QDir::AllDirs lists sub-folders whatever their names, so the *.mp3 filter applies to files
    // only. With setNameFilterDisables(false), files that do not match are hidden rather than
    // greyed.
    shellModel->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    shellModel->setNameFilters({QStringLiteral("*.mp3")});
    shellModel->setNameFilterDisables(false);

    PTShellList1 = new QTreeView(this);
    PTShellList1->setModel(shellModel);
    PTShellList1->setRootIsDecorated(false);
    // The list stays flat: a sub-folder is entered by double-click, not expanded.
    PTShellList1->setItemsExpandable(false);
    PTShellList1->setUniformRowHeights(true);
    PTShellList1->setSelectionMode(QAbstractItemView::SingleSelection);
    PTShellList1->setSelectionBehavior(QAbstractItemView::SelectRows);
    PTShellList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PTShellList1->setDragDropMode(QAbstractItemView::DragOnly);  // files can be dropped on other programs
    PTShellList1->setSortingEnabled(true);
    PTShellList1->sortByColumn(0, Qt::AscendingOrder);
    PTShellList1->setMinimumWidth(380);
    PTShellList1->header()->setStretchLastSection(false);
    PTShellList1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    PTShellList1->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    PTShellList1->setColumnHidden(2, true);  // the type: every file is an MP3 file
    PTShellList1->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);

    connect(UpButton, &QToolButton::clicked, this, &Tid3editor::UpButtonClick);
    connect(ShellComboBox, &QComboBox::activated, this, &Tid3editor::ShellComboBoxChange);
    connect(ShellComboBox->lineEdit(), &QLineEdit::returnPressed, this, &Tid3editor::ShellComboBoxChange);
    // setModel() above replaced the view's selection model, so this connection must come after it.
    connect(PTShellList1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Tid3editor::PTShellList1SelectItem);
    connect(PTShellList1, &QTreeView::doubleClicked, this, &Tid3editor::PTShellList1DblClick);
}

void Tid3editor::showStartFolder()
{
    setFolder(startFolder());
}

bool Tid3editor::setFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    // Kept in cleaned absolute form, so "/home/u/Music/../Music/" and "/home/u/Music" are the same
    // folder for the check in ShellComboBoxChange().
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    // The old folder's file must not stay selected: selectedFile() reads empty until a file of the
    // new folder is chosen.
    PTShellList1->selectionModel()->clear();
    shellModel->setRootPath(m_folder);
    PTShellList1->setRootIndex(shellModel->index(m_folder));
    UpButton->setEnabled(!QDir(m_folder).isRoot());
    fillFolderCombo();
    // Shows the form for no selection, as the previous file's tag no longer applies.
    PTShellList1SelectItem();
    return true;
}

void Tid3editor::fillFolderCombo()
{
    const QSignalBlocker quiet(ShellComboBox);
    ShellComboBox->clear();
    const QFileIconProvider& icons = *m_icons;
    const QStringList chain = common::folderChain(m_folder);
    for (const QString& level : chain)
        ShellComboBox->addItem(icons.icon(QFileIconProvider::Folder), QDir::toNativeSeparators(level), level);
    // The places a user starts from, when they are not on the way to the folder anyway.
    for (const QString& place : {QDir::homePath(), common::musicFolder()})
        if (!chain.contains(place) && QFileInfo(place).isDir())
            ShellComboBox->addItem(icons.icon(QFileIconProvider::Folder), QDir::toNativeSeparators(place), place);
    // The current item is the chain's last entry, which comes before the extra places; an empty
    // chain gives -1, no current item.
    ShellComboBox->setCurrentIndex(int(chain.size()) - 1);
}

void Tid3editor::UpButtonClick()
{
    QDir dir(m_folder);
    // cdUp() fails at the root, where the button is disabled anyway.
    if (dir.cdUp())
        setFolder(dir.absolutePath());
}

void Tid3editor::ShellComboBoxChange()
{
    const QString typed = ShellComboBox->currentText().trimmed();
    QString target = ShellComboBox->currentData().toString();
    // The item's stored path is used while the edit shows that item's text unchanged. Once the
    // user has edited it, the typed text is taken, e.g. "/home/u/Music/Rock" typed over
    // "/home/u/Music".
    if (target.isEmpty() || QDir::toNativeSeparators(target) != typed)
        target = QDir::fromNativeSeparators(typed);
    // Choosing the folder already shown does nothing, so the list and the form are not reset.
    if (QDir::cleanPath(target) == m_folder)
        return;
    if (!setFolder(target)) {
        desktop::showMessage(QStringLiteral("This folder does not exist:\n") + typed, windowTitle(),
                             desktop::MessageIcon::Warning);
        // Puts the shown folder back in the edit, replacing the rejected text.
        fillFolderCombo();
    }
}

void Tid3editor::PTShellList1DblClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString path = shellModel->filePath(index);
    if (shellModel->isDir(index))
        setFolder(path);
    else
        desktop::services().openPath(path);
}

QString Tid3editor::selectedFile() const
{
    const QModelIndexList rows = PTShellList1->selectionModel()->selectedRows();
    // Single selection makes the first selected row the only one. The path comes with native
    // separators, as the error messages show it.
    return rows.isEmpty() ? QString() : QDir::toNativeSeparators(shellModel->filePath(rows.first()));
}

bool Tid3editor::selectFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !setFolder(info.absolutePath()))
        return false;
    const QModelIndex index = shellModel->index(info.absoluteFilePath());
    // setFolder() has already run, so a false result here still leaves the new folder shown.
    if (!index.isValid())
        return false;
    // Selecting emits selectionChanged, which shows the file's tag through
    // PTShellList1SelectItem().
    PTShellList1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    PTShellList1->scrollTo(index);
    return true;
}
