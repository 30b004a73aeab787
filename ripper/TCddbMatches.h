#pragma once

// TCddbMatches: the choice between the discs a CDDB query matched, one line each (artist,
// title, category, disc id), the first chosen when the window opens. Shown modally by the main
// window; OK takes the chosen line, Cancel (or closing the window) takes none.
//
// User-interface thread only. It holds a copy of the matches it shows, so the lookup that
// offered them may go on or end meanwhile.
//
//   matchesWindow.showMatches(found.matches);
//   if (matchesWindow.exec() == QDialog::Accepted)
//       read(found.matches[matchesWindow.chosenMatch()]);

#include "ripper/DiscLookup.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

class TCddbMatches : public QDialog {
    Q_OBJECT
public:
    explicit TCddbMatches(QWidget* parent = nullptr);

    // Lists the matches, the first chosen.
    void showMatches(const std::vector<ripper::DiscMatch>& matches);
    // The chosen line (0-based), -1 when there is none.
    int chosenMatch() const;

    void OKButtonClick();
    void CancelButtonClick();

    QLabel* PromptLabel = nullptr;
    QTreeWidget* MatchList = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
