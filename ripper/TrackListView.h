#pragma once

// TrackListView: the main window's track list. Space toggles the check mark of the current
// row whichever of its cells has the keyboard focus (a plain tree list toggles it only from
// the cell that holds the check box). Rows without a check box (data tracks) keep the list's
// usual handling of Space. UI thread only, like any widget.

#include <QTreeWidget>

namespace ripper {

class TrackListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TrackListView(QWidget* parent = nullptr);

    static constexpr int CheckColumn = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace ripper
