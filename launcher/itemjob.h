// The processes of one test item: the program the item started and every process that program
// starts in turn. They are held in a job object that ends them all when the item is over, so that
// nothing of one item runs on into the next one (where it could write into the next item's result
// block, which has the same name).
#pragma once

#include <windows.h>

#include "fw/handle.h"

class ItemProcesses {
public:
    // Makes the job; the processes in it end when the job is closed. False when the system gives
    // none (the item's program then runs outside a job, as a plain process).
    bool Create();
    bool Held() const { return static_cast<bool>(m_job); }
    // Puts a started process into the job; whatever it starts from then on joins the job by itself.
    // False when it cannot be put in (it has ended already, or the system refuses).
    bool Add(HANDLE process);
    // Number of processes of the job that still run.
    DWORD Running() const;
    // Ends every process of the job (exit code 0) and waits, at most ms, until none is left; true
    // when none is left.
    bool EndAll(DWORD ms);
    // Lets go of the job; closing it ends whatever is still in it.
    void Close();

private:
    fw::Handle m_job;
    // Completion port of the job: tells when its last process has ended.
    fw::Handle m_port;
};
