// Counts the processes this test program starts, and the ones they start in
// turn. The program joins a job object of its own once; every process it
// starts joins the job as it is created, so a start is counted by the time
// the call that made it (CreateProcess, ShellExecuteEx) has returned, and
// "nothing was started" needs no waiting.
// A console program started without a console of its own brings Wine's
// console host along, which counts too: the probes the tests start are
// window programs for that reason.
#pragma once

#include <windows.h>

class StartedProcesses {
  public:
    StartedProcesses() : total_(Accounting().TotalProcesses), active_(Accounting().ActiveProcesses) {}

    // Processes started since this object was made; without the job a
    // number no test expects.
    DWORD Count() const { return Job() ? Accounting().TotalProcesses - total_ : kNoCount; }

    // Waits (at most `limitMs`, a failure bound) until every process started
    // since this object was made has ended.
    bool WaitUntilAllEnded(DWORD limitMs = 10000) const {
        if (!Job()) return false;
        const DWORD start = GetTickCount();
        while (Accounting().ActiveProcesses > active_) {
            if (GetTickCount() - start > limitMs) return false;
            Sleep(10);
        }
        return true;
    }

    static constexpr DWORD kNoCount = 0xFFFFFFFF;

  private:
    static HANDLE Job() {
        static const HANDLE job = [] {
            HANDLE created = CreateJobObjectW(nullptr, nullptr);
            if (created && !AssignProcessToJobObject(created, GetCurrentProcess())) {
                CloseHandle(created);
                created = nullptr;
            }
            return created;
        }();
        return job;
    }

    static JOBOBJECT_BASIC_ACCOUNTING_INFORMATION Accounting() {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION information = {};
        const HANDLE job = Job();
        if (!job || !QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &information,
                                               sizeof(information), nullptr)) {
            information.TotalProcesses = information.ActiveProcesses = 0;
        }
        return information;
    }

    DWORD total_;
    DWORD active_;
};
