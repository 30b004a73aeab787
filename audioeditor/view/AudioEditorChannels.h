#pragma once

// AudioEditorChannels: the control's Channels sub-object as far as the view uses it: Select
// (1-based channel) and Visible of the selected channel. Hiding a channel removes its lane;
// the others share the height. Channels of a document never named stay visible.
//
//   editor.Channels().Select(2);
//   editor.Channels().setVisible(false);       // the right channel's lane goes
//
// Owner thread only (the widget's).

#include <functional>
#include <vector>

namespace audioeditor {

class AudioEditorChannels {
public:
    explicit AudioEditorChannels(std::function<void()> changed) : m_changed(std::move(changed)) {}

    // false for an index below 1; channels past the document's count may be chosen in advance
    // (the window sets both buttons before any document is open).
    bool Select(int channel);
    int Selected() const { return m_selected; }
    bool Visible() const;
    void setVisible(bool visible);
    // One flag per channel index 0, 1, …; missing entries are visible.
    const std::vector<bool>& flags() const { return m_visible; }

private:
    int m_selected = 1;
    std::vector<bool> m_visible;
    std::function<void()> m_changed;
};

} // namespace audioeditor
