#include "AppletCache.h"

#include "AppletDiskCache.h"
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
constexpr size_t kMaxEntries = AppletDiskCache::kMaxEntries;

using AppletDiskCache::Contents;
using CachedFile = AppletDiskCache::File;

// What one read of the applets works from, copied for the thread it runs on.
struct RefreshJob {
    AppletReaderJob job;  // owner, side and folders
    uint16_t language = 0;
    std::wstring reader;
    DWORD fileLimit = 0;
    std::wstring diskFile;
    Contents disk;        // the list on disk, when it matched the key
    bool diskValid = false;
    HANDLE cancel = nullptr;
};

struct RefreshResult {
    Contents contents;
    FillReport report;
};

struct State {
    bool filled = false;
    unsigned generation = 0;
    std::vector<AppletEntry> entries;
    FillReport report;
    std::vector<std::wstring> folders;  // empty: the product's
    DWORD fileLimit = 0;                // 0: the product's
    std::wstring reader;                // empty: beside the program
    int side = 0;                       // 0: the screen's
    uint16_t language = 0;              // 0: the system's
    std::wstring diskFile;              // empty: none

    // The background read of this run.
    bool refreshStarted = false;
    HANDLE thread = nullptr;
    FileHandle cancel;
    RefreshJob refreshJob;
    RefreshResult refreshResult;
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

std::wstring JoinedPath(const AppletFile& file) {
    if (file.folder.empty() || file.folder.back() == L'\\' || file.folder.back() == L'/') return file.folder + file.name;
    return file.folder + L"\\" + file.name;
}

std::wstring NamePart(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

enum class Outcome { Done, Failed };

// One run of the helper from file `start` on. Adds each file it starts and
// the applets it sends to `files`; `lastFile` is the index of the last file
// it started (-1: none). `cancel`, when set, ends it at once.
class Session {
  public:
    Session(const std::wstring& reader, const AppletReaderJob& job, DWORD fileLimit, HANDLE cancel,
            std::vector<CachedFile>* files, size_t* entries)
        : reader_(reader), job_(job), fileLimit_(fileLimit), cancel_(cancel), files_(files), entries_(entries) {}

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
    HANDLE cancel_;
    std::vector<CachedFile>* files_;
    size_t* entries_;  // applets over all files so far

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
    if (*entries_ >= kMaxEntries) return true;
    AppletDiskCache::Applet applet;
    applet.number = record.number;
    applet.name = record.text;
    applet.side = record.side;
    applet.pixels = record.pixels;
    files_->back().applets.push_back(std::move(applet));
    ++*entries_;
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
            files_->push_back(CachedFile());
            files_->back().path = record.text;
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
        HANDLE waits[3] = {event_.get(), cancel_, process_.get()};
        const DWORD count = processEnded ? 2 : 3;
        // Only sent messages are handled while waiting: an applet may send
        // its owner (our window) a message and wait for the answer.
        const DWORD woke = MsgWaitForMultipleObjects(count, waits, FALSE, remaining, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0 + 1) {
            break;  // the editor ends or the cache is configured anew
        } else if (woke == WAIT_OBJECT_0) {
            pending = false;
            if (!GetOverlappedResult(pipe_.get(), &overlapped, &got, FALSE)) break;  // broken: it has gone
            decoder_.Feed(buffer.data(), got);
            healthy = TakeRecords();
        } else if (woke == WAIT_OBJECT_0 + 2 && !processEnded) {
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

// The files of the listing whose entries the list on disk holds for their
// time and size: by index into the listing, the disk's file or none.
std::vector<const CachedFile*> KeptFiles(const RefreshJob& job, const std::vector<AppletFile>& listing,
                                         const std::vector<AppletDiskCache::Stamp>& stamps,
                                         const std::vector<bool>& stamped) {
    std::vector<const CachedFile*> kept(listing.size(), nullptr);
    if (!job.diskValid) return kept;
    for (size_t i = 0; i < listing.size(); i++) {
        if (!stamped[i]) continue;
        const std::wstring path = JoinedPath(listing[i]);
        for (const CachedFile& file : job.disk.files)
            if (file.stamp == stamps[i] && _wcsicmp(file.path.c_str(), path.c_str()) == 0) {
                kept[i] = &file;
                break;
            }
    }
    return kept;
}

// Runs the helper, started again after each file that cost it its life,
// over the files of `job`; what it read, by file name.
std::vector<CachedFile> ReadWithHelper(const RefreshJob& refresh, AppletReaderJob job, FillReport* report) {
    std::vector<CachedFile> read;
    size_t entries = 0;
    for (int run = 0; run <= kMaxRestarts; run++) {
        if (WaitForSingleObject(refresh.cancel, 0) == WAIT_OBJECT_0) break;
        Session session(refresh.reader, job, refresh.fileLimit, refresh.cancel, &read, &entries);
        report->helperStarts++;
        if (session.Run() == Outcome::Done) break;
        if (WaitForSingleObject(refresh.cancel, 0) == WAIT_OBJECT_0) break;
        // The file it was reading is lost; the next run starts after it.
        // A helper that died before starting a file would only die again.
        if (session.lastFile() < (long long)job.start) break;
        report->filesLost++;
        job.start = (uint32_t)session.lastFile() + 1;
    }
    return read;
}

// One read of the applets: the files of the listing kept from the list on
// disk when their time and size are unchanged, the others read by the
// helper; a file it never reached is left out (and read at the next run).
// Writes the list to disk when it differs from what was there.
RefreshResult Refresh(const RefreshJob& refresh) {
    RefreshResult result;
    const DWORD started = GetTickCount();
    result.report.diskRead = refresh.diskValid;
    result.contents.key.side = refresh.job.side;
    result.contents.key.language = refresh.language;
    const std::vector<AppletFile> listing = ListAppletFiles(refresh.job.folders);
    std::vector<AppletDiskCache::Stamp> stamps(listing.size());
    std::vector<bool> stamped(listing.size(), false);
    for (size_t i = 0; i < listing.size(); i++) stamped[i] = AppletDiskCache::StampOf(JoinedPath(listing[i]), &stamps[i]);
    const std::vector<const CachedFile*> kept = KeptFiles(refresh, listing, stamps, stamped);

    AppletReaderJob job = refresh.job;
    for (size_t i = 0; i < listing.size(); i++)
        if (!kept[i]) job.only.push_back(listing[i].name);
    std::vector<CachedFile> read;
    if (!job.only.empty()) {
        result.report.filesAsked = job.only.size() <= kMaxReaderOnly ? (int)job.only.size() : 0;
        if (job.only.size() > kMaxReaderOnly) job.only.clear();
        read = ReadWithHelper(refresh, job, &result.report);
    }

    // The listing's order, whichever way each file's entries came.
    for (size_t i = 0; i < listing.size(); i++) {
        CachedFile file;
        if (kept[i]) {
            file = *kept[i];
            result.report.filesKept++;
        } else {
            const CachedFile* found = nullptr;
            for (const CachedFile& candidate : read)
                if (_wcsicmp(candidate.path.c_str(), listing[i].name.c_str()) == 0) found = &candidate;
            if (!found) continue;
            file = *found;
            // A file whose stamp could not be read is read again next time.
            file.stamp = stamped[i] ? stamps[i] : AppletDiskCache::Stamp();
        }
        file.path = JoinedPath(listing[i]);
        result.contents.files.push_back(std::move(file));
    }
    const bool same = refresh.diskValid && read.empty() && result.contents.files.size() == refresh.disk.files.size();
    if (!refresh.diskFile.empty() && !same)
        result.report.diskWritten = AppletDiskCache::Save(refresh.diskFile, result.contents);
    result.report.milliseconds = GetTickCount() - started;
    return result;
}

// The entries of a list, with their pictures made here: DIB sections are
// made on the thread that draws them.
std::vector<AppletEntry> MakeEntries(const Contents& contents) {
    std::vector<AppletEntry> entries;
    for (const CachedFile& file : contents.files) {
        const std::wstring name = NamePart(file.path);
        for (const AppletDiskCache::Applet& applet : file.applets) {
            if (entries.size() >= kMaxEntries) return entries;
            AppletEntry entry;
            entry.name = applet.name;
            entry.file = name;
            entry.number = (int)applet.number;
            if (applet.side > 0) {
                entry.picture = NewDIB(applet.side, applet.side, 32);
                if (entry.picture && entry.picture->bits && ScanLineSize(entry.picture) == applet.side * 4 &&
                    applet.pixels.size() == (size_t)applet.side * applet.side * 4) {
                    memcpy(entry.picture->bits, applet.pixels.data(), applet.pixels.size());
                } else {
                    FreeDIB(entry.picture);
                    entry.picture = nullptr;
                }
            }
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

void Take(State& state, const Contents& contents) {
    FreeEntries(state.entries);
    state.entries = MakeEntries(contents);
    state.filled = true;
    state.generation++;
}

HANDLE CancelEvent(State& state) {
    if (!state.cancel) state.cancel = FileHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    return state.cancel.get();
}

// What a read of this run works from; the list on disk is read here.
RefreshJob MakeJob(State& state, HWND owner) {
    RefreshJob refresh;
    refresh.job.owner = owner;
    int side = state.side ? state.side : RoundHalfEven(32.0 * ScreenScale().y);
    if (side < 1) side = 1;
    if (side > AppletStream::kMaxSide) side = AppletStream::kMaxSide;
    refresh.job.side = side;
    refresh.job.folders = state.folders.empty() ? ProductFolders(owner) : state.folders;
    if (refresh.job.folders.size() > kMaxReaderFolders) refresh.job.folders.resize(kMaxReaderFolders);
    refresh.language = state.language ? state.language : GetUserDefaultUILanguage();
    refresh.reader = state.reader.empty() ? ProgramFolder() + L"qopApplets.exe" : state.reader;
    refresh.fileLimit = state.fileLimit ? state.fileLimit : kFileTimeLimitMs;
    refresh.diskFile = state.diskFile;
    refresh.cancel = CancelEvent(state);
    if (!refresh.diskFile.empty()) {
        // Damaged, foreign or of another key: read as no list at all.
        refresh.diskValid = AppletDiskCache::Load(refresh.diskFile, &refresh.disk) == AppletDiskCache::Error::None &&
                            refresh.disk.key.side == side && refresh.disk.key.language == refresh.language;
        if (!refresh.diskValid) refresh.disk = Contents();
    }
    return refresh;
}

DWORD WINAPI RefreshThread(void*) {
    State& state = TheState();
    state.refreshResult = Refresh(state.refreshJob);
    return 0;
}

// Waits for the background read, answering the messages other threads
// send meanwhile (an applet may send its owner one and wait for it).
void JoinThread(State& state) {
    if (!state.thread) return;
    while (MsgWaitForMultipleObjects(1, &state.thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(state.thread);
    state.thread = nullptr;
}

void TakeRefresh(State& state) {
    JoinThread(state);
    state.report = state.refreshResult.report;
    Take(state, state.refreshResult.contents);
    state.refreshResult = RefreshResult();
    state.refreshJob = RefreshJob();
}

// Ends a read that runs, its list unused.
void CancelRefresh(State& state) {
    if (!state.thread) return;
    SetEvent(CancelEvent(state));
    JoinThread(state);
    ResetEvent(state.cancel.get());
    state.refreshResult = RefreshResult();
    state.refreshJob = RefreshJob();
}

}  // namespace

void SetDiskFile(const std::wstring& path) { TheState().diskFile = path; }

void StartRefresh(HWND owner) {
    State& state = TheState();
    if (state.refreshStarted) return;
    state.refreshStarted = true;
    state.refreshJob = MakeJob(state, owner);
    state.thread = CreateThread(nullptr, 0, RefreshThread, nullptr, 0, nullptr);
    if (!state.thread) state.refreshJob = RefreshJob();  // Fill reads on its own
}

void Fill(HWND owner) {
    State& state = TheState();
    if (state.thread) {
        if (WaitForSingleObject(state.thread, 0) == WAIT_OBJECT_0) {
            TakeRefresh(state);
        } else if (!state.filled && state.refreshJob.diskValid) {
            // The list as the last run left it, until the fresh one is done.
            state.report = FillReport();
            state.report.diskRead = true;
            Take(state, state.refreshJob.disk);
        } else if (!state.filled) {
            TakeRefresh(state);
        }
        return;
    }
    if (state.filled) return;
    const RefreshResult result = Refresh(MakeJob(state, owner));
    state.report = result.report;
    Take(state, result.contents);
}

bool Filled() { return TheState().filled; }

void FinishRefresh() {
    State& state = TheState();
    if (state.thread) TakeRefresh(state);
}

bool RefreshPending() { return TheState().thread != nullptr; }

bool ListReady() {
    const State& state = TheState();
    if (!state.thread) return state.filled;
    return state.filled || state.refreshJob.diskValid || WaitForSingleObject(state.thread, 0) == WAIT_OBJECT_0;
}

unsigned Generation() { return TheState().generation; }

const std::vector<AppletEntry>& Entries() { return TheState().entries; }

const AppletEntry* Find(const std::wstring& file, int number) {
    for (const AppletEntry& entry : TheState().entries)
        if (entry.number == number && entry.file == file) return &entry;
    return nullptr;
}

void Free() {
    State& state = TheState();
    CancelRefresh(state);
    FreeEntries(state.entries);
    state.generation++;
}

const FillReport& LastFill() { return TheState().report; }

void Configure(const std::vector<std::wstring>& folders, DWORD fileTimeLimitMs, const std::wstring& readerPath) {
    State& state = TheState();
    CancelRefresh(state);
    FreeEntries(state.entries);
    state.filled = false;
    state.generation++;
    state.refreshStarted = false;
    state.report = FillReport();
    state.folders = folders;
    state.fileLimit = fileTimeLimitMs;
    state.reader = readerPath;
    state.side = 0;
    state.language = 0;
    state.diskFile.clear();
}

void ConfigureKey(int side, uint16_t language) {
    State& state = TheState();
    state.side = side;
    state.language = language;
}

void ResetConfiguration() { Configure({}, 0, L""); }

DWORD DefaultFileTimeLimit() { return kFileTimeLimitMs; }

}  // namespace AppletCache
