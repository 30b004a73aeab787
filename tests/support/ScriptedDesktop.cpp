/*
 * A desktop service installed for the object's lifetime that answers from queues. Each request is
 * appended to a public record the test can inspect, then answered from the front of its queue, or
 * with a default when that queue is empty. Open, save and folder dialogs share one file queue, so
 * answers go out in call order across those kinds.
 */
#include "support/ScriptedDesktop.h"

namespace testsupport {

ScriptedDesktop::ScriptedDesktop()
{
    desktop::installServices(this);
}

ScriptedDesktop::~ScriptedDesktop()
{
    desktop::installServices(nullptr);
}

void ScriptedDesktop::answerBoxes(std::initializer_list<desktop::MessageResult> answers)
{
    // Appends, so several calls build one longer script.
    m_boxAnswers.insert(m_boxAnswers.end(), answers);
}

void ScriptedDesktop::answerFiles(std::initializer_list<QString> paths)
{
    m_fileAnswers.insert(m_fileAnswers.end(), paths);
}

void ScriptedDesktop::answerFileLists(std::initializer_list<QStringList> lists)
{
    m_fileListAnswers.insert(m_fileListAnswers.end(), lists);
}

desktop::MessageResult ScriptedDesktop::messageBox(const QString& text, const QString& caption,
                                                   desktop::MessageIcon icon, desktop::MessageButtons buttons)
{
    boxes.push_back({text, caption, icon, buttons});
    if (!m_boxAnswers.empty()) {
        const desktop::MessageResult answer = m_boxAnswers.front();
        m_boxAnswers.pop_front();
        return answer;
    }
    // Unscripted default: Ok for Ok and OkCancel boxes, Yes for all others.
    return buttons == desktop::MessageButtons::Ok || buttons == desktop::MessageButtons::OkCancel
               ? desktop::MessageResult::Ok
               : desktop::MessageResult::Yes;
}

// Shared by open, save and folder dialogs: after answerFiles({"a", "b"}), a save dialog then a
// folder dialog get "a" then "b"; with the queue empty they get an empty string, taken as
// cancelled.
QString ScriptedDesktop::nextFile(const QString& caption)
{
    dialogCaptions << caption;
    if (m_fileAnswers.empty())
        return {};
    QString answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return answer;
}

QString ScriptedDesktop::openFileName(const QString& caption, const QString&, const QString&)
{
    return nextFile(caption);
}

QStringList ScriptedDesktop::openFileNames(const QString& caption, const QString&, const QString&)
{
    // Multi-select dialogs use their own queue, so they never take answers scripted for
    // single-file dialogs.
    dialogCaptions << caption;
    if (m_fileListAnswers.empty())
        return {};
    QStringList answer = m_fileListAnswers.front();
    m_fileListAnswers.pop_front();
    return answer;
}

QString ScriptedDesktop::saveFileName(const QString& caption, const QString&, const QString&,
                                      desktop::ReplaceQuestion question)
{
    // Recorded even when no file is scripted, so the test can check what each save dialog would
    // have asked.
    replaceQuestions.push_back(question);
    return nextFile(caption);
}

QString ScriptedDesktop::folderName(const QString& caption, const QString&)
{
    return nextFile(caption);
}

void ScriptedDesktop::answerColours(std::initializer_list<std::optional<QColor>> colours)
{
    m_colourAnswers.insert(m_colourAnswers.end(), colours);
}

std::optional<QColor> ScriptedDesktop::colour(const QColor& initial)
{
    colourRequests.push_back(initial);
    // Unscripted colour dialogs count as cancelled.
    if (m_colourAnswers.empty())
        return std::nullopt;
    const std::optional<QColor> answer = m_colourAnswers.front();
    m_colourAnswers.pop_front();
    return answer;
}

bool ScriptedDesktop::openPath(const QString& path)
{
    openedPaths << path;
    // Only recorded; nothing is opened, and success is always reported.
    return true;
}

bool ScriptedDesktop::startProgram(const QString& program, const QStringList& arguments)
{
    startedPrograms.push_back({program, arguments});
    return true;
}

} // namespace testsupport
