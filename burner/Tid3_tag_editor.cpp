/*
 * Works on the main window's selected compilation row. It reads that row's path and hands it to
 * the shared Id3TagForm to show, save or remove a tag. It moves through the compilation by
 * changing the main list's selection and showing that row again. After a save or a removal it
 * rebuilds the main list, whose titles come from the tags, and selects the row again so navigation
 * continues from the same place. The help window is optional and is set from outside.
 */
#include "burner/Tid3_tag_editor.h"

#include "burner/THelpWindow.h"
#include "burner/Tmain.h"
#include "desktop/DesktopServices.h"
#include "tagform/Id3TagForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace burner {

namespace {

// The text length limit handed to the form for its fields.
constexpr int fieldLength = 250;

} // namespace

Tid3_tag_editor::Tid3_tag_editor(Tmain& mainWindow, QWidget* parent)
    : QDialog(parent)
    , m_main(mainWindow)
{
    setWindowTitle(QStringLiteral("ID3 Tag Editor"));
    buildControls();
}

void Tid3_tag_editor::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    label_filename = new QLabel(this);
    label_filename->setTextFormat(Qt::PlainText);
    label_filename->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_filename->setWordWrap(true);
    // About sixty average characters wide, so long paths wrap rather than widening the window.
    label_filename->setMinimumWidth(label_filename->fontMetrics().averageCharWidth() * 60);
    layout->addWidget(label_filename);

    tags::Id3TagForm::Look look;
    look.saveAsV1 = QStringLiteral("Save As ID3 V1");
    look.saveAsV2 = QStringLiteral("Save As ID3 V2");
    look.textLength = fieldLength;
    tagForm = new tags::Id3TagForm(look, this);
    // These aliases point at controls inside tagForm, a child of this window, so they stay valid
    // for the window's life.
    label_version = tagForm->versionLabel;
    edit_title = tagForm->titleEdit;
    edit_artist = tagForm->artistEdit;
    edit_album = tagForm->albumEdit;
    edit_year = tagForm->yearEdit;
    edit_comment = tagForm->commentEdit;
    edit_track = tagForm->trackEdit;
    genrecombobox = tagForm->genreCombo;
    genreEdit = tagForm->genreEdit;
    Radio_v1 = tagForm->v1Radio;
    Radio_v2 = tagForm->v2Radio;
    layout->addWidget(tagForm, 1);

    // Navigation through the compilation, then the help link and the buttons.
    auto* bottom = new QHBoxLayout;
    // Each navigation button gets a standard media icon and a tooltip, and is appended to the
    // bottom row in call order.
    const auto navigation = [this, bottom](QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        bottom->addWidget(b);
        return b;
    };
    cmd_first = navigation(QStyle::SP_MediaSkipBackward, QStringLiteral("First"));
    cmd_previous = navigation(QStyle::SP_MediaSeekBackward, QStringLiteral("Previous"));
    cmd_next = navigation(QStyle::SP_MediaSeekForward, QStringLiteral("Next"));
    cmd_last = navigation(QStyle::SP_MediaSkipForward, QStringLiteral("Last"));
    bottom->addSpacing(12);
    cmd_help = new QToolButton(this);
    cmd_help->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    cmd_help->setToolTip(QStringLiteral("Help"));
    bottom->addWidget(cmd_help);
    label_help = new QLabel(QStringLiteral("<a href=\"help\"> What is ID3 Tag?</a>"), this);
    label_help->setTextFormat(Qt::RichText);
    label_help->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    bottom->addWidget(label_help);
    bottom->addStretch(1);
    cmd_save = new QPushButton(QStringLiteral("Save"), this);
    cmd_remove = new QPushButton(QStringLiteral("Remove"), this);
    cmd_close = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* b : {cmd_save, cmd_remove, cmd_close}) {
        // No button is auto-default, so Enter in a tag field does not save, remove or close.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    connect(cmd_save, &QPushButton::clicked, this, &Tid3_tag_editor::cmd_saveClick);
    connect(cmd_remove, &QPushButton::clicked, this, &Tid3_tag_editor::cmd_removeClick);
    connect(cmd_close, &QPushButton::clicked, this, &Tid3_tag_editor::cmd_closeClick);
    connect(cmd_first, &QToolButton::clicked, this, &Tid3_tag_editor::cmd_firstClick);
    connect(cmd_previous, &QToolButton::clicked, this, &Tid3_tag_editor::cmd_previousClick);
    connect(cmd_next, &QToolButton::clicked, this, &Tid3_tag_editor::cmd_nextClick);
    connect(cmd_last, &QToolButton::clicked, this, &Tid3_tag_editor::cmd_lastClick);
    connect(cmd_help, &QToolButton::clicked, this, &Tid3_tag_editor::label_helpClick);
    connect(label_help, &QLabel::linkActivated, this, &Tid3_tag_editor::label_helpClick);
}

void Tid3_tag_editor::showEvent(QShowEvent* event)
{
    // The tag is read from the file at every show, since the selected row may have changed while
    // the window was hidden.
    FormShow();
    QDialog::showEvent(event);
}

void Tid3_tag_editor::FormShow()
{
    show_id3tag();
}

void Tid3_tag_editor::clear_fields()
{
    tagForm->clearFields();
}

void Tid3_tag_editor::Radio_v1Click()
{
    tagForm->showVersion(true);
}

void Tid3_tag_editor::Radio_v2Click()
{
    tagForm->showVersion(false);
}

void Tid3_tag_editor::show_id3tag()
{
    const QString path = m_main.selectedPath();
    label_filename->setText(path);
    // A file without a tag, or one that cannot be read, may be given either version.
    tagForm->enableVersions(true, true);
    tagForm->showTagOf(path);
}

void Tid3_tag_editor::goToRow(int row)
{
    m_main.selectRow(row);
    show_id3tag();
}

void Tid3_tag_editor::cmd_firstClick()
{
    // With no rows, nothing is selected or reread.
    if (m_main.rowCount() > 0)
        goToRow(0);
}

void Tid3_tag_editor::cmd_lastClick()
{
    if (m_main.rowCount() > 0)
        goToRow(m_main.rowCount() - 1);
}

void Tid3_tag_editor::cmd_previousClick()
{
    const int row = m_main.selectedRow();
    // With no selection the button does nothing. At the first row, the same row is shown again and
    // reread from its file.
    if (row >= 0)
        goToRow(row > 0 ? row - 1 : row);
}

void Tid3_tag_editor::cmd_nextClick()
{
    const int row = m_main.selectedRow();
    // For example, with 5 rows and row 4 selected, row + 1 is 5, which is not below 5, so row 4
    // stays selected and is shown again.
    if (row >= 0)
        goToRow(row + 1 < m_main.rowCount() ? row + 1 : row);
}

void Tid3_tag_editor::rebuildMainList()
{
    // The index is taken before rebuilding because rebuild_list clears the list and its selection.
    const int row = m_main.selectedRow();
    m_main.rebuild_list();
    // The range check covers a list that got shorter in the rebuild.
    if (row >= 0 && row < m_main.rowCount())
        m_main.selectRow(row);
}

void Tid3_tag_editor::cmd_saveClick()
{
    // A track text that does not parse as a track number is saved as 0.
    const quint8 track = tags::Id3TagForm::trackNumber(edit_track->text().trimmed()).value_or(0);
    if (!tagForm->saveTo(m_main.selectedPath(), track))
        desktop::showMessage(QStringLiteral("Can not save tag to the file: ") + label_filename->text(),
                             QStringLiteral("Error"), desktop::MessageIcon::Error);
    // The list is rebuilt after a failed save as well; it then shows the same titles as before.
    rebuildMainList();
}

void Tid3_tag_editor::cmd_removeClick()
{
    const QString path = label_filename->text();
    if (!tagForm->removeFrom(path)) {
        desktop::showMessage(QStringLiteral("Can not remove tag from the file: ") + path, QStringLiteral("Error"),
                             desktop::MessageIcon::Error);
        return;
    }
    // The row's title came from the tag just removed.
    rebuildMainList();
}

void Tid3_tag_editor::cmd_closeClick()
{
    reject();
}

void Tid3_tag_editor::label_helpClick()
{
    // Without a help window set, the link and the help button do nothing.
    if (helpWindow)
        helpWindow->exec();
}

} // namespace burner
