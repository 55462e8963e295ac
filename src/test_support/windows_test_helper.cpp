// What the Windows tests need another program for:
//
//   hold FILE READY RELEASE    holds FILE open sharing nothing, as the
//                              simulator or an editor may, until RELEASE
//                              exists
//   lock DIR READY RELEASE     holds DIR's lock as another run would, until
//                              RELEASE exists
//   box TITLE SECONDS          waits for a message box titled TITLE and
//                              prints its text
//   press TITLE SECONDS        the same, then presses its button
//   errore NUMBER              shows the generator's box for a taken
//                              reserved slot (" Errore n. NUMBER"), which its
//                              built-in documents never cause
//   find TITLE TEXT SECONDS LOOKING
//                              creates LOOKING, then waits for a window
//                              titled TITLE that shows TEXT; status 0 once
//                              found
//   lock-until-shown DIR READY TITLE TEXT SECONDS
//                              holds DIR's lock until a window titled TITLE
//                              shows TEXT, then lets go at once: the program
//                              that shows it goes on with its run
//   explorer PROGRAM [FILE]    starts PROGRAM as Explorer does on a double
//                              click (or with FILE dropped on it): no
//                              console, no standard handles, nothing
//                              inherited, in the program's folder; ends with
//                              its exit status
//   resources PROGRAM          prints what PROGRAM carries for Explorer and
//                              the system: its version strings, the sizes of
//                              its icon and its manifest
//
// READY is a file created once the file or lock is held: the test waits for
// it, never for a time. RELEASE is the test's sign that it is done; a helper
// never told holds for longest_hold_ms and then ends with status 1, so that a
// broken test cannot leave it behind. Every wait looks at least once (0
// SECONDS: "is it there now?") and, when it gives up, says on standard error
// what it waited for.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "run/exit_status.h"
#include "run/generator.h"
#include "runtime/desktop.h"
#include "runtime/disk.h"

namespace test_support {

namespace {

std::wstring wide(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  return out;
}

std::string narrow(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  return out;
}

// The longest a file or a lock is held when the test never says it is done.
constexpr DWORD longest_hold_ms = 600 * 1000;
constexpr DWORD poll_ms = 50;

bool exists(const char* path) {
  return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Holds what the caller holds until `release` exists.
int hold_until(const char* release, const char* what) {
  for (DWORD waited = 0; !exists(release); waited += poll_ms) {
    if (waited >= longest_hold_ms) {
      std::fprintf(stderr, "windows_test_helper: held %s for %lu s and %s never came: gave up\n",
                   what, static_cast<unsigned long>(longest_hold_ms / 1000), release);
      return 1;
    }
    Sleep(poll_ms);
  }
  return 0;
}

// The lock of `directory`, taken at once as another run holds it; null,
// with the reason on standard error, when it cannot be.
std::unique_ptr<runtime::directory_lock> lock_at_once(const char* directory) {
  std::string err;
  std::unique_ptr<runtime::directory_lock> lock =
      runtime::real_disk().lock_directory(directory, &err, 0);
  if (!lock) std::fprintf(stderr, "%s\n", err.c_str());
  return lock;
}

void ready(const char* path) {
  HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

std::wstring window_text(HWND window) {
  wchar_t buffer[1024];
  const int n = GetWindowTextW(window, buffer, 1024);
  return std::wstring(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

struct search {
  std::wstring title, text;
  HWND found = nullptr;
  std::wstring shown;
};

BOOL CALLBACK child_text(HWND child, LPARAM data) {
  search& s = *reinterpret_cast<search*>(data);
  const std::wstring text = window_text(child);
  if (!text.empty() && (s.text.empty() || text == s.text)) {
    s.shown = text;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK top_window(HWND window, LPARAM data) {
  search& s = *reinterpret_cast<search*>(data);
  if (!IsWindowVisible(window) || window_text(window) != s.title) return TRUE;
  s.shown.clear();
  EnumChildWindows(window, child_text, data);
  if (s.shown.empty()) return TRUE;
  s.found = window;
  return FALSE;
}

// Waits up to `seconds` for a visible window titled `title` with a child
// showing `text` (any text when empty).
bool wait_for(search& s, int seconds) {
  for (DWORD waited = 0;; waited += poll_ms) {
    s.found = nullptr;
    EnumWindows(top_window, reinterpret_cast<LPARAM>(&s));
    if (s.found) return true;
    if (waited >= static_cast<DWORD>(seconds) * 1000) return false;
    Sleep(poll_ms);
  }
}

// Starts `program` (with `dropped` as its one argument when not empty) as
// Explorer does, waits for it and returns its exit status.
int start_as_explorer(const std::string& program, const std::string& dropped) {
  const std::wstring path = wide(program.c_str());
  std::wstring line = L"\"" + path + L"\"";
  if (!dropped.empty()) line += L" \"" + wide(dropped.c_str()) + L"\"";
  const std::wstring folder = path.substr(0, path.find_last_of(L"\\/"));
  // Explorer has no console to attach to and no standard handles to hand
  // down: this process lets go of both before it starts the program.
  const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE saved[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = GetStdHandle(kinds[i]);
    SetStdHandle(kinds[i], nullptr);
  }
  FreeConsole();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                                      nullptr, folder.c_str(), &startup, &process);
  const DWORD why = GetLastError();
  for (int i = 0; i < 3; ++i) SetStdHandle(kinds[i], saved[i]);
  if (!started) {
    std::fprintf(stderr, "windows_test_helper: cannot start %s (system error %lu)\n",
                 program.c_str(), static_cast<unsigned long>(why));
    return 125;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 125;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

// Prints the resources of `program` as read by the system, or returns 1.
int print_resources(const std::string& program) {
  const std::wstring path = wide(program.c_str());
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<char> info(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, info.data())) {
    std::fprintf(stderr, "windows_test_helper: %s has no version information\n", program.c_str());
    return 1;
  }
  for (const wchar_t* name : {L"FileDescription", L"FileVersion", L"ProductName", L"ProductVersion",
                              L"OriginalFilename"}) {
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
      std::printf("%s: %s\n", narrow(name).c_str(),
                  narrow(std::wstring(value, length ? length - 1 : 0)).c_str());
  }
  HMODULE image = LoadLibraryExW(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!image) {
    std::fprintf(stderr, "windows_test_helper: cannot read %s\n", program.c_str());
    return 1;
  }
  // The icon group: a header of three words, then 14 bytes per image, its
  // width first (0 for 256).
  if (HRSRC group = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14))) {
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(image, group)));
    const int count = bytes[4] | (bytes[5] << 8);
    std::printf("icon sizes:");
    for (int i = 0; i < count; ++i) std::printf(" %d", bytes[6 + 14 * i] ? bytes[6 + 14 * i] : 256);
    std::printf("\n");
  }
  if (HRSRC manifest = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    const char* text = static_cast<const char*>(LockResource(LoadResource(image, manifest)));
    std::printf("manifest:\n%.*s\n", static_cast<int>(SizeofResource(image, manifest)), text);
  }
  FreeLibrary(image);
  return 0;
}

}  // namespace

}  // namespace test_support

int main(int count, char** given) {
  runtime::prepare_standard_streams();
  // The arguments in UTF-8, as the programs take them.
  std::vector<std::string> args = runtime::program_arguments(count, given);
  std::vector<char*> pointers = {given[0]};
  for (std::string& arg : args) pointers.push_back(arg.data());
  const int argc = static_cast<int>(pointers.size());
  char** argv = pointers.data();
  if (argc == 5 && !std::strcmp(argv[1], "hold")) {
    HANDLE h = CreateFileW(test_support::wide(argv[2]).c_str(), GENERIC_READ, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    test_support::ready(argv[3]);
    const int status = test_support::hold_until(argv[4], argv[2]);
    CloseHandle(h);
    return status;
  }
  if (argc == 5 && !std::strcmp(argv[1], "lock")) {
    const std::unique_ptr<runtime::directory_lock> lock = test_support::lock_at_once(argv[2]);
    if (!lock) return 1;
    test_support::ready(argv[3]);
    return test_support::hold_until(argv[4], argv[2]);
  }
  if (argc == 3 && !std::strcmp(argv[1], "errore")) {
    const std::string line = std::string(" Errore n. ") + argv[2] + "\n";
    runtime::show_message_box("scenario-gen", run::message_box_text(run::exit_reserved_slot, line));
    return 0;
  }
  if (argc == 4 && (!std::strcmp(argv[1], "press") || !std::strcmp(argv[1], "box"))) {
    test_support::search s{test_support::wide(argv[2]), L"", nullptr, L""};
    // The box's own text, not its button's.
    const DWORD limit = static_cast<DWORD>(std::atoi(argv[3])) * 1000;
    for (DWORD waited = 0;; waited += test_support::poll_ms) {
      HWND box = FindWindowW(L"#32770", s.title.c_str());
      HWND text = box ? GetDlgItem(box, 0xFFFF) : nullptr;
      // The box is found as soon as it exists: its text may come a moment
      // later.
      if (text && IsWindowVisible(box) && !test_support::window_text(text).empty()) {
        std::printf("%s\n", test_support::narrow(test_support::window_text(text)).c_str());
        std::fflush(stdout);
        if (argv[1][0] == 'p') PostMessageW(box, WM_COMMAND, IDOK, 0);
        return 0;
      }
      if (waited >= limit) {
        std::fprintf(stderr,
                     "windows_test_helper: no message box titled '%s' with a text in %s s\n",
                     argv[2], argv[3]);
        return 1;
      }
      Sleep(test_support::poll_ms);
    }
  }
  if (argc == 6 && !std::strcmp(argv[1], "find")) {
    test_support::search s{test_support::wide(argv[2]), test_support::wide(argv[3]), nullptr, L""};
    test_support::ready(argv[5]);
    if (!test_support::wait_for(s, std::atoi(argv[4]))) {
      std::fprintf(stderr, "windows_test_helper: no window titled '%s' showing '%s' in %s s\n",
                   argv[2], argv[3], argv[4]);
      return 1;
    }
    std::printf("%s\n", test_support::narrow(s.shown).c_str());
    return 0;
  }
  if (argc == 7 && !std::strcmp(argv[1], "lock-until-shown")) {
    std::unique_ptr<runtime::directory_lock> lock = test_support::lock_at_once(argv[2]);
    if (!lock) return 1;
    test_support::search s{test_support::wide(argv[4]), test_support::wide(argv[5]), nullptr, L""};
    test_support::ready(argv[3]);
    if (!test_support::wait_for(s, std::atoi(argv[6]))) {
      std::fprintf(stderr,
                   "windows_test_helper: no window titled '%s' showing '%s' while %s was held\n",
                   argv[4], argv[5], argv[2]);
      return 1;
    }
    lock.reset();
    std::printf("%s\n", test_support::narrow(s.shown).c_str());
    return 0;
  }
  if (argc == 3 && !std::strcmp(argv[1], "resources"))
    return test_support::print_resources(argv[2]);
  if ((argc == 3 || argc == 4) && !std::strcmp(argv[1], "explorer"))
    return test_support::start_as_explorer(argv[2], argc == 4 ? argv[3] : "");
  std::fprintf(stderr,
               "usage: windows_test_helper hold FILE READY RELEASE | lock DIR READY RELEASE | "
               "box|press TITLE SECONDS | errore NUMBER | find TITLE TEXT SECONDS LOOKING | "
               "lock-until-shown DIR READY TITLE TEXT SECONDS | explorer PROGRAM [FILE] | "
               "resources PROGRAM\n");
  return 2;
}
