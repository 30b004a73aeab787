/*
 * Builds the dialog for choosing among CDDB matches: a prompt, a read-only four-column list and OK
 * and Cancel buttons. showMatches refills the list and makes the first line current. chosenMatch
 * maps the current line back to its position among the matches given. OK, or a double click on a
 * line, accepts only while a line is current, and Cancel rejects.
 */
#include "ripper/TCddbMatches.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TCddbMatches::TCddbMatches(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("CDDB Matches"));
    auto* layout = new QVBoxLayout(this);
    PromptLabel = new QLabel(QStringLiteral("Several discs in CDDB match this CD. Choose the right one:"), this);
    layout->addWidget(PromptLabel);

    // Rows are chosen whole, one at a time, and cannot be edited.
    MatchList = new QTreeWidget(this);
    MatchList->setColumnCount(4);
    MatchList->setHeaderLabels(
        {QStringLiteral("Artist"), QStringLiteral("Title"), QStringLiteral("Category"), QStringLiteral("Disc ID")});
    MatchList->setRootIsDecorated(false);
    MatchList->setUniformRowHeights(true);
    MatchList->setSelectionMode(QAbstractItemView::SingleSelection);
    MatchList->setSelectionBehavior(QAbstractItemView::SelectRows);
    MatchList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MatchList->setAllColumnsShowFocus(true);
    // The title takes the room the others leave, so the lines fit without scrolling sideways.
    QHeaderView* header = MatchList->header();
    // With the last section not stretching, the Stretch mode given to column 1 makes the title
    // take the spare width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    MatchList->setColumnWidth(0, 170);
    MatchList->setMinimumSize(600, 140);
    layout->addWidget(MatchList, 1);

    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    OKButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &TCddbMatches::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TCddbMatches::CancelButtonClick);
    // A double click on a line chooses it.
    connect(MatchList, &QTreeWidget::itemDoubleClicked, this, &TCddbMatches::OKButtonClick);
}

void TCddbMatches::showMatches(const std::vector<ripper::DiscMatch>& matches)
{
    MatchList->clear();
    for (const ripper::DiscMatch& match : matches)
        new QTreeWidgetItem(MatchList, {match.artist, match.title, match.category, match.discId});
    // With no matches no line is current, so chosenMatch returns -1 and OK does nothing.
    if (MatchList->topLevelItemCount() > 0)
        MatchList->setCurrentItem(MatchList->topLevelItem(0));
    MatchList->setFocus();
}

int TCddbMatches::chosenMatch() const
{
    QTreeWidgetItem* item = MatchList->currentItem();
    // A current item is a top-level row, so its index lies within the matches shown.
    return item ? MatchList->indexOfTopLevelItem(item) : -1;
}

void TCddbMatches::OKButtonClick()
{
    // OK with no line chosen leaves the dialog open.
    if (chosenMatch() >= 0)
        accept();
}

void TCddbMatches::CancelButtonClick()
{
    reject();
}
