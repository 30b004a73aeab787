#pragma once
// The compilation list's view: a read-only report list with whole-row selection that takes
// files dropped on it (file URLs from the folder pane, the desktop or a file manager) and
// hands their local paths on, in drop order. Drops from the list itself are refused.
//
//   auto* list = new burner::CompilationListView(parent);
//   connect(list, &burner::CompilationListView::filesDropped, this, &Tmain::lvwAudioTracksDragDrop);
//
// User-interface thread only.
#include <QTreeWidget>

namespace burner {

class CompilationListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit CompilationListView(QWidget* parent = nullptr);

    // The text shown while the list is empty.
    void setPlaceholderText(const QString& text) { m_placeholder = text; }

signals:
    void filesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_placeholder;
};

} // namespace burner
