#pragma once

namespace led {

class Project;

// The editor's visible rows as the project's file flows need them. A project serves one
// attached implementation at a time, and one is attached to one project at a time; either
// may be destroyed first, the other is then left detached.
class ProjectRows
{
public:
    ProjectRows() = default;
    ProjectRows(const ProjectRows&) = delete;
    ProjectRows& operator=(const ProjectRows&) = delete;
    virtual ~ProjectRows();

    // Before the document is written: the rows being edited go into it.
    virtual void commitRows() = 0;
    // After the document was replaced: the rows show it, nothing of them stored first.
    virtual void reloadRows() = 0;

    Project* attachedProject() const { return m_project; }

private:
    friend class Project;
    Project* m_project = nullptr;
};

} // namespace led
