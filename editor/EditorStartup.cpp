#include "EditorStartup.h"

#include "AppletCache.h"
#include "ApplicationWindow.h"
#include "DataFolders.h"
#include "TodayRegistration.h"

#include <shellapi.h>

namespace {

// The installer waits for a "/u" run at most a minute; an editor that does
// not answer within this time is left to itself.
const UINT kEndEditorTimeoutMs = 30000;

// The running editor ends inside its handling of the message, so the call
// returns once it is gone.
void EndRunningEditor(HWND editor) {
    DWORD_PTR result = 0;
    // The return value is ignored, so after 30000 ms without an answer the caller still goes on to
    // its plugin step.
    SendMessageTimeoutW(editor, WM_EDITOR_EXIT, 1, 0, SMTO_NORMAL, kEndEditorTimeoutMs, &result);
}

PluginRegistration RegistrationOf(const AppPaths& paths) {
    PluginRegistration registration;
    registration.pluginFile = paths.PluginLibrary();
    return registration;
}

}  // namespace

StartSwitch ParseStartSwitch(const wchar_t* commandLine) {
    // CommandLineToArgvW turns an empty text into the program's own path, so that case is answered
    // before the call.
    if (!commandLine || !*commandLine) return StartSwitch::None;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments) return StartSwitch::None;
    std::wstring first;
    // The text "/u" gives one argument, taken from index 0; "editor.exe /u" gives two, and index 1
    // is taken.
    if (count > 0 && arguments[0][0] == L'/')
        first = arguments[0];
    else if (count > 1)
        first = arguments[1];
    // One LocalFree releases the array and its strings together, so first must hold its own copy
    // by now.
    LocalFree(arguments);
    if (first == L"/i") return StartSwitch::Install;
    if (first == L"/u") return StartSwitch::Uninstall;
    return StartSwitch::None;
}

HWND FindRunningEditor() {
    return FindWindowW(kApplicationWindowClass, kApplicationWindowTitle);
}

void EditorSession::ReadSettings() {
    ExchangeSettings(status, settingsPlace, false);
}

void EditorSession::WriteSettings() {
    ExchangeSettings(status, settingsPlace, true);
}

int RunEditor(HINSTANCE instance, const wchar_t* commandLine, const AppPaths& paths) {
    EditorSession session;
    session.paths = paths;
    CreateFolderWithParents(paths.dataPath);
    session.settingsPlace = SystemSettingsPlace(paths);
    session.ReadSettings();

    const StartSwitch startSwitch = ParseStartSwitch(commandLine);
    const HWND running = FindRunningEditor();
    int exitCode = 0;
    switch (startSwitch) {
    case StartSwitch::Install:
        if (running) EndRunningEditor(running);
        ArrangeDataFolders({paths.dataRoot, paths.appPath, paths.highDensity});
        RegisterPlugin(RegistrationOf(paths));
        break;
    case StartSwitch::Uninstall:
        if (running) EndRunningEditor(running);
        UnregisterPlugin(RegistrationOf(paths));
        break;
    case StartSwitch::None:
        if (running) {
            SetForegroundWindow(running);
            break;
        }
        exitCode = RunApplicationWindow(instance, session);
        // The applets' pictures were kept for the whole run.
        AppletCache::Free();
        break;
    }
    session.WriteSettings();
    return exitCode;
}
