/*
 * Builds the folder browser: an editable folder box, an up-one-level button and a wrapping list
 * view over a read-only QFileSystemModel filtered to folders and audio file names. setFolder is
 * the one way the shown folder changes; it roots the model and the view there and refills the box
 * with the folder chain, so the button, the box, Enter and a double-clicked folder all pass
 * through it. ShellFileList sorts the selection by row before asking the model for mime data,
 * which is what makes a drag carry its files in list order.
 */
#include "burner/ShellFolderPane.h"

#include "common/FolderChain.h"
#include "common/ProgramPaths.h"
#include "desktop/DesktopServices.h"

#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace burner {

namespace {

// Name filters match with the file system's case rules; Linux tells .mp3 from .MP3.
QStringList audioNameFilters()
{
    // Each extension in three forms, lower, upper and capitalised: "mp3" gives *.mp3, *.MP3 and
    // *.Mp3; a mixed form such as *.mP3 is not among them.
    QStringList filters;
    for (const QString& extension : {QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("wave")}) {
        QString capitalised = extension;
        capitalised[0] = capitalised[0].toUpper();
        for (const QString& form : {extension, extension.toUpper(), capitalised})
            filters << QStringLiteral("*.") + form;
    }
    return filters;
}

} // namespace

QMimeData* ShellFileList::selectionMimeData() const
{
    QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty() || !model())
        return nullptr;
    // Selected indexes come in selection order; sorting by row hands the model the list's order.
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return model()->mimeData(indexes);
}

void ShellFileList::startDrag(Qt::DropActions supportedActions)
{
    QMimeData* data = selectionMimeData();
    if (!data)
        return;
    const QModelIndexList indexes = selectedIndexes();
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The drag's picture is the icon of the first index the view reports, at 32 pixels; that list
    // is not sorted, so it need not be the topmost file.
    drag->setPixmap(indexes.first().data(Qt::DecorationRole).value<QIcon>().pixmap(32));
    // Copy is the default action offered, so a drop target that takes the default does not ask for
    // a move.
    drag->exec(supportedActions, Qt::CopyAction);
}

ShellFolderPane::ShellFolderPane(QWidget* parent)
    : QWidget(parent)
    , m_icons(std::make_unique<QFileIconProvider>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    PTShellCombo1 = new QComboBox(this);
    PTShellCombo1->setEditable(true);
    // NoInsert keeps typed text out of the items, so the box holds only the folder chain.
    PTShellCombo1->setInsertPolicy(QComboBox::NoInsert);
    PTShellCombo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    PTShellCombo1->setMinimumContentsLength(30);
    UpOneLevelBtn = new QToolButton(this);
    UpOneLevelBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    UpOneLevelBtn->setToolTip(QStringLiteral("Up One Level"));
    row->addWidget(PTShellCombo1, 1);
    row->addWidget(UpOneLevelBtn);
    layout->addLayout(row);

    shellModel = new QFileSystemModel(this);
    shellModel->setIconProvider(m_icons.get());
    shellModel->setReadOnly(true);
    // With AllDirs every sub-folder is listed whatever its name, so the name filters below narrow
    // only the files.
    shellModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    shellModel->setNameFilters(audioNameFilters());
    // With disabling turned off, files that match no filter are hidden rather than shown greyed
    // out.
    shellModel->setNameFilterDisables(false);

    PTShellList1 = new ShellFileList(this);
    PTShellList1->setModel(shellModel);
    PTShellList1->setViewMode(QListView::ListMode);
    PTShellList1->setFlow(QListView::TopToBottom);
    PTShellList1->setWrapping(true);
    PTShellList1->setResizeMode(QListView::Adjust);
    PTShellList1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PTShellList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PTShellList1->setDragEnabled(true);
    PTShellList1->setDragDropMode(QAbstractItemView::DragOnly);
    PTShellList1->setDefaultDropAction(Qt::CopyAction);
    layout->addWidget(PTShellList1, 1);

    connect(UpOneLevelBtn, &QToolButton::clicked, this, &ShellFolderPane::UpOneLevelBtnClick);
    connect(PTShellCombo1, &QComboBox::activated, this, &ShellFolderPane::PTShellCombo1Change);
    // The box inserts nothing, so a typed path that is no entry gives no activated(): Enter
    // goes there itself.
    connect(PTShellCombo1->lineEdit(), &QLineEdit::returnPressed, this, &ShellFolderPane::PTShellCombo1Change);
    // The model fills the list a little at a time from its own thread; once a folder is read,
    // the columns are laid out again for its longest names.
    connect(shellModel, &QFileSystemModel::directoryLoaded, PTShellList1, [this] { PTShellList1->doItemsLayout(); });
    connect(PTShellList1, &QListView::activated, this, &ShellFolderPane::itemActivated);

    const QString music = common::musicFolder();
    // Starts in the music folder when it exists, else in the home folder.
    setFolder(QFileInfo(music).isDir() ? music : QDir::homePath());
}

ShellFolderPane::~ShellFolderPane()
{
    // The model's reader thread asks the icon provider; the model goes first.
    PTShellList1->setModel(nullptr);
    // The view is detached first so it holds no index into the model being deleted.
    delete shellModel;
}

bool ShellFolderPane::setFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    // Kept cleaned and absolute, so the comparison with a typed path in PTShellCombo1Change and
    // the folder chain both see one form.
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    shellModel->setRootPath(m_folder);
    PTShellList1->setRootIndex(shellModel->index(m_folder));
    fillFolderBox();
    return true;
}

void ShellFolderPane::fillFolderBox()
{
    // Signals are blocked so clearing and refilling the box raises no change signals of its own.
    const QSignalBlocker block(PTShellCombo1);
    PTShellCombo1->clear();
    for (const QString& level : common::folderChain(m_folder))
        PTShellCombo1->addItem(m_icons->icon(QFileIconProvider::Folder), QDir::toNativeSeparators(level), level);
    // The chain's last entry is made current, the one the edit field shows.
    PTShellCombo1->setCurrentIndex(PTShellCombo1->count() - 1);
}

void ShellFolderPane::UpOneLevelBtnClick()
{
    QDir dir(m_folder);
    // cdUp fails at the root of the file system, and then nothing changes.
    if (dir.cdUp())
        setFolder(dir.absolutePath());
}

void ShellFolderPane::PTShellCombo1Change()
{
    const int i = PTShellCombo1->currentIndex();
    const QString typed = PTShellCombo1->lineEdit() ? PTShellCombo1->lineEdit()->text() : QString();
    // While the text still equals the current item's text, the item's data (the folder as stored,
    // without native separators) is taken; otherwise the typed text is taken as a path.
    QString chosen = i >= 0 && PTShellCombo1->itemText(i) == typed ? PTShellCombo1->itemData(i).toString() : typed;
    chosen = QDir::fromNativeSeparators(chosen.trimmed());
    // An empty entry or the folder already shown does nothing, so Enter on an unchanged box does
    // not reload the list.
    if (chosen.isEmpty() || chosen == m_folder)
        return;
    if (setFolder(chosen))
        return;
    fillFolderBox();  // back to the folder shown
    const QString absolute = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
    // A path that exists but is no folder, such as a file, gets a different message from one that
    // does not exist; a relative entry is named in its absolute form.
    desktop::showMessage(QFileInfo::exists(chosen) ? QStringLiteral("Not a folder: %1").arg(absolute)
                                                   : QStringLiteral("The folder does not exist: %1").arg(absolute),
                         QStringLiteral("Error"), desktop::MessageIcon::Warning);
}

void ShellFolderPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Names measured before the pane had its size (or its font) are laid out again.
    PTShellList1->doItemsLayout();
}

void ShellFolderPane::itemActivated(const QModelIndex& index)
{
    const QString path = shellModel->filePath(index);
    // A folder opens in the pane itself; a file is handed on through fileActivated.
    if (shellModel->isDir(index))
        setFolder(path);
    else
        emit fileActivated(path);
}

QStringList ShellFolderPane::selectedFiles() const
{
    QModelIndexList indexes = PTShellList1->selectionModel()->selectedIndexes();
    // Sorted by row so the answer follows the list's order, not the order of selection.
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList files;
    for (const QModelIndex& index : indexes) {
        if (!shellModel->isDir(index))
            files << shellModel->filePath(index);
    }
    return files;
}

QStringList ShellFolderPane::shownFiles() const
{
    QStringList files;
    const QModelIndex root = PTShellList1->rootIndex();
    // Only the rows the model has read so far are counted, so a folder still being read yields
    // fewer files.
    for (int row = 0; row < shellModel->rowCount(root); ++row) {
        const QModelIndex index = shellModel->index(row, 0, root);
        if (!shellModel->isDir(index))
            files << shellModel->filePath(index);
    }
    return files;
}

} // namespace burner
