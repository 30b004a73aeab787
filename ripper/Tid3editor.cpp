#include "ripper/Tid3editor.h"

#include "common/FolderChain.h"
#include "common/ProgramPaths.h"
#include "desktop/DesktopServices.h"
#include "ripper/LinkLabel.h"
#include "ripper/TId3Help.h"
#include "tags/Genres.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace {

// The lengths a v1 tag can hold. A v2 tag has no such limits, so the text edits take longer
// values while "Save As V2" is checked: a v2 value is then shown and saved back whole.
constexpr int kUnlimited = 32767;
constexpr int kTrackDigits = 2;

// An integer as the track edit may hold it: digits with an optional sign.
bool trackNumber(const QString& text, int& number)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return false;
    number = text.toInt();
    return true;
}

} // namespace

Tid3editor::Tid3editor(QWidget* parent)
    : QDialog(parent)
    , m_icons(std::make_unique<QFileIconProvider>())
{
    setWindowTitle(QStringLiteral("ID3 Tag Editor"));
    buildControls();
    offerBothVersions();
    showStartFolder();
    resize(860, 480);
}

Tid3editor::~Tid3editor()
{
    // The model's reader thread asks the icon provider; the model goes first.
    PTShellList1->setModel(nullptr);
    delete shellModel;
}

void Tid3editor::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    outer->addLayout(panes, 1);

    // Left: the folder and its MP3 files.
    auto* browse = new QVBoxLayout;
    buildFolderControls();
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(ShellComboBox, 1);
    folderRow->addWidget(UpButton);
    browse->addLayout(folderRow);
    browse->addWidget(PTShellList1, 1);
    panes->addLayout(browse, 1);

    // Right: the tag.
    auto* tagBox = new QGroupBox(this);
    auto* grid = new QGridLayout(tagBox);
    const auto textEdit = [tagBox] {
        auto* edit = new QLineEdit(tagBox);
        edit->setMinimumWidth(240);
        return edit;
    };
    TitleEdit = textEdit();
    ArtistEdit = textEdit();
    AlbumEdit = textEdit();
    CommentEdit = textEdit();
    YearEdit = new QLineEdit(tagBox);
    TrackEdit = new QLineEdit(tagBox);
    TrackEdit->setMaxLength(kTrackDigits);
    const int shortWidth = YearEdit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16;
    YearEdit->setFixedWidth(shortWidth);
    TrackEdit->setFixedWidth(shortWidth);
    GenreComboBox = new QComboBox(tagBox);
    GenreComboBox->setEditable(false);
    GenreComboBox->addItem(QString());
    GenreComboBox->addItems(ID3Genres());
    GenreComboBox->setMaxVisibleItems(20);
    genreEdit = new QLineEdit(tagBox);
    VersionLabel = new QLabel(tagBox);
    QFont bold = VersionLabel->font();
    bold.setBold(true);
    VersionLabel->setFont(bold);

    const auto label = [tagBox](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, tagBox);
        l->setBuddy(buddy);
        return l;
    };
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Tag version:"), tagBox), row, 0);
    grid->addWidget(VersionLabel, row++, 1);
    grid->addWidget(label(QStringLiteral("Title:"), TitleEdit), row, 0);
    grid->addWidget(TitleEdit, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Artist:"), ArtistEdit), row, 0);
    grid->addWidget(ArtistEdit, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Album:"), AlbumEdit), row, 0);
    grid->addWidget(AlbumEdit, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Year:"), YearEdit), row, 0);
    auto* yearTrack = new QHBoxLayout;
    yearTrack->addWidget(YearEdit);
    yearTrack->addSpacing(16);
    yearTrack->addWidget(label(QStringLiteral("Track:"), TrackEdit));
    yearTrack->addWidget(TrackEdit);
    yearTrack->addStretch(1);
    grid->addLayout(yearTrack, row++, 1, 1, 3);
    // The combo and the free-text edit share one place; one of them is shown at a time.
    grid->addWidget(label(QStringLiteral("Genre"), GenreComboBox), row, 0);
    grid->addWidget(GenreComboBox, row, 1, 1, 3);
    grid->addWidget(genreEdit, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Comment:"), CommentEdit), row, 0);
    grid->addWidget(CommentEdit, row++, 1, 1, 3);
    radio_v1 = new QRadioButton(QStringLiteral("Save As V1"), tagBox);
    Radio_v2 = new QRadioButton(QStringLiteral("Save As V2"), tagBox);
    auto* versions = new QHBoxLayout;
    versions->addWidget(radio_v1);
    versions->addSpacing(16);
    versions->addWidget(Radio_v2);
    versions->addStretch(1);
    grid->addLayout(versions, row++, 1, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    panes->addWidget(tagBox);

    // Bottom: the help link and the buttons.
    auto* bottom = new QHBoxLayout;
    HelpLink = new LinkLabel(QStringLiteral(" What is ID3 Tag?"), [this] { HelpLinkClick(); }, this);
    SaveButton = new QPushButton(QStringLiteral("Save"), this);
    RemoveButton = new QPushButton(QStringLiteral("Remove"), this);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(HelpLink);
    bottom->addStretch(1);
    for (QPushButton* b : {SaveButton, RemoveButton, CloseButton}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    outer->addLayout(bottom);

    connect(radio_v1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            radio_v1Click();
    });
    connect(Radio_v2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Radio_v2Click();
    });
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
    VersionLabel->clear();
    for (QLineEdit* edit : {TitleEdit, ArtistEdit, AlbumEdit, YearEdit, TrackEdit, CommentEdit, genreEdit})
        edit->clear();
    GenreComboBox->setCurrentIndex(0);
}

void Tid3editor::showGenreCombo(bool combo)
{
    GenreComboBox->setVisible(combo);
    genreEdit->setVisible(!combo);
}

void Tid3editor::enableVersions(bool v1, bool v2)
{
    radio_v1->setEnabled(v1);
    Radio_v2->setEnabled(v2);
}

void Tid3editor::offerBothVersions()
{
    enableVersions(true, true);
    radio_v1->setChecked(true);
    radio_v1Click();
}

void Tid3editor::radio_v1Click()
{
    showGenreCombo(true);
    for (QLineEdit* edit : {TitleEdit, ArtistEdit, AlbumEdit})
        edit->setMaxLength(TID3v1::TitleWidth);
    CommentEdit->setMaxLength(TID3v1::CommentWidth);
    YearEdit->setMaxLength(TID3v1::YearWidth);
}

void Tid3editor::Radio_v2Click()
{
    showGenreCombo(false);
    for (QLineEdit* edit : {TitleEdit, ArtistEdit, AlbumEdit, CommentEdit, YearEdit})
        edit->setMaxLength(kUnlimited);
}

void Tid3editor::PTShellList1SelectItem()
{
    clearFields();
    const QString path = selectedFile();
    if (path.isEmpty() || !id3v1.LoadFromFile(path))
        return;

    // A file with both tags is shown, and edited, as version 1.
    if (id3v1.exists()) {
        enableVersions(true, false);
        radio_v1->setChecked(true);
        radio_v1Click();
        VersionLabel->setText(QStringLiteral("V1"));
        TitleEdit->setText(id3v1.title());
        ArtistEdit->setText(id3v1.artist());
        AlbumEdit->setText(id3v1.album());
        YearEdit->setText(id3v1.year());
        CommentEdit->setText(id3v1.comment());
        if (id3v1.genre() < ID3GenreCount)
            GenreComboBox->setCurrentIndex(id3v1.genre() + 1);
        TrackEdit->setText(QString::number(id3v1.track()));
        return;
    }

    if (!id3v2.LoadFromFile(path))
        return;
    if (id3v2.exists()) {
        enableVersions(false, true);
        Radio_v2->setChecked(true);
        Radio_v2Click();
        VersionLabel->setText(QStringLiteral("V2"));
        TitleEdit->setText(id3v2.title());
        ArtistEdit->setText(id3v2.artist());
        AlbumEdit->setText(id3v2.album());
        YearEdit->setText(id3v2.year());
        CommentEdit->setText(id3v2.comment());
        genreEdit->setText(id3v2.genre());
        TrackEdit->setText(QString::number(id3v2.track()));
        return;
    }

    clearFields();
    offerBothVersions();
}

void Tid3editor::SaveButtonClick()
{
    int number = 0;
    if (!trackNumber(TrackEdit->text(), number)) {
        desktop::showMessage(QStringLiteral("Please enter Track as integer!"), QStringLiteral("Error"),
                             desktop::MessageIcon::Error);
        return;
    }
    const quint8 track = number > 0 ? quint8(number) : 0;
    const QString path = selectedFile();
    bool saved = false;
    if (QFileInfo::exists(path)) {
        if (radio_v1->isChecked()) {
            id3v1.setTitle(TitleEdit->text());
            id3v1.setArtist(ArtistEdit->text());
            id3v1.setAlbum(AlbumEdit->text());
            id3v1.setYear(YearEdit->text());
            id3v1.setComment(CommentEdit->text());
            const int genre = GenreComboBox->currentIndex() - 1;
            id3v1.setGenre(genre >= 0 ? quint8(genre) : quint8(ID3NoGenre));
            id3v1.setTrack(track);
            saved = id3v1.SaveToFile(path);
        } else {
            id3v2.setTitle(TitleEdit->text());
            id3v2.setArtist(ArtistEdit->text());
            id3v2.setAlbum(AlbumEdit->text());
            id3v2.setYear(YearEdit->text());
            id3v2.setComment(CommentEdit->text());
            id3v2.setGenre(genreEdit->text());
            id3v2.setTrack(track);
            saved = id3v2.SaveToFile(path);
        }
    }
    if (!saved)
        desktop::showMessage(QStringLiteral("Can not save tag to the file: ") + path, QString(),
                             desktop::MessageIcon::Error);
}

void Tid3editor::RemoveButtonClick()
{
    const QString path = selectedFile();
    bool removed = false;
    if (QFileInfo::exists(path))
        removed = radio_v1->isChecked() ? id3v1.RemoveFromFile(path) : id3v2.RemoveFromFile(path);
    if (!removed) {
        desktop::showMessage(QStringLiteral("Can not remove tag from the file: ") + path, QString(),
                             desktop::MessageIcon::Error);
        return;
    }
    clearFields();
    offerBothVersions();
}

void Tid3editor::CloseButtonClick()
{
    reject();
}

void Tid3editor::HelpLinkClick()
{
    if (helpBox)
        helpBox->exec();
}

// The editor's folder combo, up-one-level button and file list: a folder at a time, its
// sub-folders and its *.mp3 files, hidden ones included.
namespace {

QString startFolder()
{
    const QString music = common::musicFolder();
    return QFileInfo(music).isDir() ? music : QDir::homePath();
}

} // namespace

void Tid3editor::buildFolderControls()
{
    ShellComboBox = new QComboBox(this);
    ShellComboBox->setEditable(true);
    ShellComboBox->setInsertPolicy(QComboBox::NoInsert);
    ShellComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ShellComboBox->setMinimumContentsLength(24);
    UpButton = new QToolButton(this);
    UpButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    UpButton->setToolTip(QStringLiteral("Up One Level"));

    shellModel = new QFileSystemModel(this);
    shellModel->setIconProvider(m_icons.get());
    shellModel->setReadOnly(true);
    shellModel->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    shellModel->setNameFilters({QStringLiteral("*.mp3")});
    shellModel->setNameFilterDisables(false);

    PTShellList1 = new QTreeView(this);
    PTShellList1->setModel(shellModel);
    PTShellList1->setRootIsDecorated(false);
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
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    PTShellList1->selectionModel()->clear();
    shellModel->setRootPath(m_folder);
    PTShellList1->setRootIndex(shellModel->index(m_folder));
    UpButton->setEnabled(!QDir(m_folder).isRoot());
    fillFolderCombo();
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
    ShellComboBox->setCurrentIndex(int(chain.size()) - 1);
}

void Tid3editor::UpButtonClick()
{
    QDir dir(m_folder);
    if (dir.cdUp())
        setFolder(dir.absolutePath());
}

void Tid3editor::ShellComboBoxChange()
{
    const QString typed = ShellComboBox->currentText().trimmed();
    QString target = ShellComboBox->currentData().toString();
    if (target.isEmpty() || QDir::toNativeSeparators(target) != typed)
        target = QDir::fromNativeSeparators(typed);
    if (QDir::cleanPath(target) == m_folder)
        return;
    if (!setFolder(target)) {
        desktop::showMessage(QStringLiteral("This folder does not exist:\n") + typed, windowTitle(),
                             desktop::MessageIcon::Warning);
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
    return rows.isEmpty() ? QString() : QDir::toNativeSeparators(shellModel->filePath(rows.first()));
}

bool Tid3editor::selectFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !setFolder(info.absolutePath()))
        return false;
    const QModelIndex index = shellModel->index(info.absoluteFilePath());
    if (!index.isValid())
        return false;
    PTShellList1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    PTShellList1->scrollTo(index);
    return true;
}
