/*
 * Groups item processes in a job object whose closing kills every process assigned to it, with an
 * optional completion port that reports the job's process events. Create must succeed before Add
 * can assign anything. EndAll terminates the job and waits on the port until no process is active.
 */
#include "itemjob.h"

#include <utility>

bool ItemProcesses::Create() {
    Close();
    fw::Handle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job) return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // When the last job handle is closed, through Close or Create, every process in it is killed.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits)))
        return false;
    fw::Handle port(::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
    if (port) {
        JOBOBJECT_ASSOCIATE_COMPLETION_PORT link{};
        link.CompletionKey = job.Get();
        link.CompletionPort = port.Get();
        // Failing to link the port is not fatal; without a port EndAll cannot wait and returns
        // false while any process runs.
        if (!::SetInformationJobObject(job.Get(), JobObjectAssociateCompletionPortInformation, &link, sizeof(link)))
            port.Reset();
    }
    m_job = std::move(job);
    m_port = std::move(port);
    return true;
}

bool ItemProcesses::Add(HANDLE process) {
    return m_job && process && ::AssignProcessToJobObject(m_job.Get(), process);
}

DWORD ItemProcesses::Running() const {
    if (!m_job) return 0;
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!::QueryInformationJobObject(m_job.Get(), JobObjectBasicAccountingInformation, &info, sizeof(info), nullptr))
        return 0;
    return info.ActiveProcesses;
}

bool ItemProcesses::EndAll(DWORD ms) {
    if (!m_job) return true;
    ::TerminateJobObject(m_job.Get(), 0);
    // The job's port reports each process that comes or goes; look again after each report until
    // none is left.
    const DWORD start = ::GetTickCount();
    while (Running() > 0) {
        const DWORD spent = ::GetTickCount() - start;
        // ms is the whole budget; for example, with ms 1000 and 300 spent, the next wait lasts at
        // most 700.
        if (!m_port || spent >= ms) return false;
        DWORD message = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* detail = nullptr;
        // A failed wait with no packet means a timeout or an error, so the answer is whether all
        // processes are gone.
        if (!::GetQueuedCompletionStatus(m_port.Get(), &message, &key, &detail, ms - spent) && !detail)
            return Running() == 0;
    }
    return true;
}

void ItemProcesses::Close() {
    m_job.Reset();
    m_port.Reset();
}
