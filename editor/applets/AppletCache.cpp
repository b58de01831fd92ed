#include "AppletCache.h"

#include "AppletReader.h"
#include "AppletStream.h"
#include "DialogScale.h"
#include "Handles.h"

#include <shlobj.h>

#include <utility>

namespace AppletCache {
namespace {

// One file (loading it, its inquiries, its pictures, unloading it) may take
// this long before its helper is ended. Wine's own applets take well under
// a tenth of a second each here, and a device's resource-only inquiries
// take milliseconds; a user who opens the action dialog waits for the list
// with the wait cursor, so a hanging applet should cost a few seconds, not
// more.
constexpr DWORD kFileTimeLimitMs = 3000;
// The helper's own start, up to its first record. Generous: a first start of
// a program under a busy system can take a second or more, and a helper
// that never talks is rare.
constexpr DWORD kStartTimeLimitMs = 10000;
// No listing needs more entries; every one holds a picture.
constexpr size_t kMaxEntries = 2048;

struct State {
    bool filled = false;
    std::vector<AppletEntry> entries;
    FillReport report;
    std::vector<std::wstring> folders;  // empty: the product's
    DWORD fileLimit = 0;                // 0: the product's
    std::wstring reader;                // empty: beside the program
};

State& TheState() {
    static State state;
    return state;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"";
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The Windows folder first, then the system folder: the order in which the
// action runner's Control Panel host looks for a bare file name.
std::vector<std::wstring> ProductFolders(HWND owner) {
    std::vector<std::wstring> folders;
    wchar_t folder[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(owner, folder, CSIDL_WINDOWS, FALSE) && folder[0]) folders.push_back(folder);
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) folders.push_back(std::wstring(folder, length));
    return folders;
}

enum class Outcome { Done, Failed };

// One run of the helper from file `start` on. Adds what it sends to the
// entries; `lastFile` is the index of the last file it started (-1: none).
class Session {
  public:
    Session(const std::wstring& reader, const AppletReaderJob& job, DWORD fileLimit, std::vector<AppletEntry>* entries)
        : reader_(reader), job_(job), fileLimit_(fileLimit), entries_(entries) {}

    Outcome Run();
    long long lastFile() const { return lastFile_; }

  private:
    bool Start();
    // Takes every whole record out of the decoder; false on damage or a
    // record out of its place.
    bool TakeRecords();
    bool TakeApplet(const AppletStream::Record& record);
    void End();

    std::wstring reader_;
    AppletReaderJob job_;
    DWORD fileLimit_;
    std::vector<AppletEntry>* entries_;

    FileHandle pipe_;
    FileHandle process_;
    FileHandle event_;
    AppletStream::Decoder decoder_;
    bool header_ = false;
    bool done_ = false;
    long long lastFile_ = -1;
    std::wstring file_;             // the file being read, empty before the first
    long long lastNumber_ = -1;     // the last applet number of that file
    DWORD deadline_ = 0;            // tick count by which the next record must come
};

bool Session::Start() {
    static LONG counter = 0;
    const std::wstring name = L"\\\\.\\pipe\\qopApplets-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(InterlockedIncrement(&counter));
    pipe_ = FileHandle(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                    PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                    64 * 1024, 0, nullptr));
    if (!pipe_) return false;
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    FileHandle client(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr));
    FileHandle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr));
    if (!client) return false;
    event_ = FileHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event_) return false;

    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nul.get();
    startup.StartupInfo.hStdOutput = client.get();
    startup.StartupInfo.hStdError = nul.get();
    // The helper inherits these two handles only, not whatever else of the
    // editor's happens to be inheritable.
    HANDLE inherited[2] = {client.get(), nul.get()};
    const DWORD inheritedCount = nul.get() ? 2 : 1;
    SIZE_T attributeBytes = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeBytes);
    std::vector<uint8_t> attributes(attributeBytes ? attributeBytes : 1);
    auto* list = (LPPROC_THREAD_ATTRIBUTE_LIST)attributes.data();
    DWORD flags = CREATE_DEFAULT_ERROR_MODE;
    if (attributeBytes && InitializeProcThreadAttributeList(list, 1, 0, &attributeBytes)) {
        if (UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                      inheritedCount * sizeof(HANDLE), nullptr, nullptr)) {
            startup.lpAttributeList = list;
            flags |= EXTENDED_STARTUPINFO_PRESENT;
        } else {
            DeleteProcThreadAttributeList(list);
        }
    }
    std::wstring line = AppletReaderCommandLine(reader_, job_);
    PROCESS_INFORMATION started = {};
    const BOOL ok = CreateProcessW(reader_.c_str(), &line[0], nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                                   &startup.StartupInfo, &started);
    if (startup.lpAttributeList) DeleteProcThreadAttributeList(list);
    if (!ok) return false;
    CloseHandle(started.hThread);
    process_ = FileHandle(started.hProcess);
    // Our copy of the writing end goes with `client`: when the helper ends,
    // the pipe breaks and the read returns.
    deadline_ = GetTickCount() + kStartTimeLimitMs;
    return true;
}

bool Session::TakeApplet(const AppletStream::Record& record) {
    if (file_.empty() || (long long)record.number <= lastNumber_) return false;
    if (record.side != 0 && record.side != job_.side) return false;
    lastNumber_ = record.number;
    if (entries_->size() >= kMaxEntries) return true;
    AppletEntry entry;
    entry.name = record.text;
    entry.file = file_;
    entry.number = (int)record.number;
    if (record.side > 0) {
        entry.picture = NewDIB(record.side, record.side, 32);
        if (entry.picture && entry.picture->bits && ScanLineSize(entry.picture) == record.side * 4) {
            memcpy(entry.picture->bits, record.pixels.data(), record.pixels.size());
        } else {
            FreeDIB(entry.picture);
            entry.picture = nullptr;
        }
    }
    entries_->push_back(std::move(entry));
    return true;
}

bool Session::TakeRecords() {
    AppletStream::Record record;
    for (;;) {
        const AppletStream::Status status = decoder_.Next(&record);
        if (status == AppletStream::Status::NeedMore) return true;
        if (status == AppletStream::Status::Damaged) return false;
        if (done_) return false;  // nothing comes after the end
        if (!header_) {
            if (record.kind != AppletStream::Kind::Header) return false;
            header_ = true;
            continue;
        }
        switch (record.kind) {
        case AppletStream::Kind::File:
            if ((long long)record.index < (long long)job_.start || (long long)record.index <= lastFile_) return false;
            lastFile_ = record.index;
            file_ = record.text;
            lastNumber_ = -1;
            deadline_ = GetTickCount() + fileLimit_;
            break;
        case AppletStream::Kind::Applet:
            if (!TakeApplet(record)) return false;
            break;
        case AppletStream::Kind::End:
            done_ = true;
            break;
        default:
            return false;
        }
    }
}

Outcome Session::Run() {
    if (!Start()) return Outcome::Failed;
    std::vector<uint8_t> buffer(64 * 1024);
    OVERLAPPED overlapped = {};
    bool pending = false;
    bool healthy = true;
    bool processEnded = false;
    while (healthy && !done_) {
        DWORD got = 0;
        // Checked before every read, so that no stream of empty or endless
        // writes keeps a file past its time.
        const DWORD now = GetTickCount();
        const DWORD remaining = (LONG)(deadline_ - now) > 0 ? deadline_ - now : 0;
        if (remaining == 0) break;  // the time of this file (or of the start) is up
        if (!pending) {
            ResetEvent(event_.get());
            overlapped = {};
            overlapped.hEvent = event_.get();
            if (ReadFile(pipe_.get(), buffer.data(), (DWORD)buffer.size(), &got, &overlapped)) {
                decoder_.Feed(buffer.data(), got);
                healthy = TakeRecords();
                continue;
            }
            if (GetLastError() != ERROR_IO_PENDING) break;  // the helper has gone
            pending = true;
        }
        HANDLE waits[2] = {event_.get(), process_.get()};
        const DWORD count = processEnded ? 1 : 2;
        // Only sent messages are handled while waiting: an applet may send
        // its owner (our window) a message and wait for the answer.
        const DWORD woke = MsgWaitForMultipleObjects(count, waits, FALSE, remaining, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0) {
            pending = false;
            if (!GetOverlappedResult(pipe_.get(), &overlapped, &got, FALSE)) break;  // broken: it has gone
            decoder_.Feed(buffer.data(), got);
            healthy = TakeRecords();
        } else if (woke == WAIT_OBJECT_0 + 1 && !processEnded) {
            // Ended: what it wrote is still in the pipe; the read gets it, or
            // the broken pipe, soon. A child of an applet holding the pipe
            // open gets a short while only.
            processEnded = true;
            const DWORD grace = GetTickCount() + 500;
            if ((LONG)(deadline_ - grace) > 0) deadline_ = grace;
        } else if (woke == WAIT_OBJECT_0 + count) {
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        } else if (woke == WAIT_TIMEOUT) {
            break;
        } else {
            break;
        }
    }
    if (pending) {
        CancelIoEx(pipe_.get(), &overlapped);
        DWORD ignored = 0;
        GetOverlappedResult(pipe_.get(), &overlapped, &ignored, TRUE);
    }
    End();
    return done_ ? Outcome::Done : Outcome::Failed;
}

void Session::End() {
    if (!process_.get()) return;
    if (WaitForSingleObject(process_.get(), done_ ? 2000 : 0) != WAIT_OBJECT_0) {
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), 5000);
    }
}

void FreeEntries(std::vector<AppletEntry>& entries) {
    for (AppletEntry& entry : entries) FreeDIB(entry.picture);
    entries.clear();
}

}  // namespace

void Fill(HWND owner) {
    State& state = TheState();
    if (state.filled) return;
    state.filled = true;
    state.report = FillReport();
    const DWORD started = GetTickCount();

    AppletReaderJob job;
    job.owner = owner;
    job.side = RoundHalfEven(32.0 * ScreenScale().y);
    if (job.side < 1) job.side = 1;
    if (job.side > AppletStream::kMaxSide) job.side = AppletStream::kMaxSide;
    job.folders = state.folders.empty() ? ProductFolders(owner) : state.folders;
    if (job.folders.size() > kMaxReaderFolders) job.folders.resize(kMaxReaderFolders);
    const std::wstring reader = state.reader.empty() ? ProgramFolder() + L"qopApplets.exe" : state.reader;
    const DWORD fileLimit = state.fileLimit ? state.fileLimit : kFileTimeLimitMs;

    for (int run = 0; run <= kMaxRestarts; run++) {
        Session session(reader, job, fileLimit, &state.entries);
        state.report.helperStarts++;
        if (session.Run() == Outcome::Done) break;
        // The file it was reading is lost; the next run starts after it.
        // A helper that died before starting a file would only die again.
        if (session.lastFile() < (long long)job.start) break;
        state.report.filesLost++;
        job.start = (uint32_t)session.lastFile() + 1;
    }
    state.report.milliseconds = GetTickCount() - started;
}

bool Filled() { return TheState().filled; }

const std::vector<AppletEntry>& Entries() { return TheState().entries; }

const AppletEntry* Find(const std::wstring& file, int number) {
    for (const AppletEntry& entry : TheState().entries)
        if (entry.number == number && entry.file == file) return &entry;
    return nullptr;
}

void Free() { FreeEntries(TheState().entries); }

const FillReport& LastFill() { return TheState().report; }

void Configure(const std::vector<std::wstring>& folders, DWORD fileTimeLimitMs, const std::wstring& readerPath) {
    State& state = TheState();
    FreeEntries(state.entries);
    state.filled = false;
    state.report = FillReport();
    state.folders = folders;
    state.fileLimit = fileTimeLimitMs;
    state.reader = readerPath;
}

void ResetConfiguration() { Configure({}, 0, L""); }

DWORD DefaultFileTimeLimit() { return kFileTimeLimitMs; }

}  // namespace AppletCache
