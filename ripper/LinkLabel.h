#pragma once

// LinkLabel: a text that acts like a web link: blue, underlined, a pointing hand, and a click
// (or Space / Enter when it has the focus) runs the action. A widget: user-interface thread
// only.
//
//   new LinkLabel(u" What is ID3 Tag?"_s, [this] { HelpLinkClick(); }, this);

#include <QLabel>

#include <functional>

class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, std::function<void()> action, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_action;
};
