#include "shell/window_commands.h"

#include <algorithm>
#include <utility>

#include "listing/listing.h"
#include "names/code_pages.h"
#include "net/archive_path.h"
#include "net/transfer.h"
#include "platform/exceptions.h"
#include "platform/file_checks.h"
#include "platform/file_names.h"
#include "shell/listing_alongside.h"
#include "zip/zip_error.h"

namespace fendrel {
namespace {

// The listing's lines, one append each, into the view.
class TViewLines : public TListingLines {
 public:
  // replaceFrom: the line from which the view's lines give way to the listing, once the archive
  // has been read (a failure leaves them); -1 to keep them all.
  TViewLines(TMemoLines& lines, int replaceFrom) : lines_(lines), replaceFrom_(replaceFrom) {}
  void NamesReadIn(const TNamesRead& names) override {
    legacyNames_ = names.legacy;
    if (replaceFrom_ >= 0) lines_.RemoveFrom(replaceFrom_);
  }
  void Expecting(int entries) override { lines_.Reserve(entries + 1); }
  bool TakeLineInPlace(std::string_view line) override {
    lines_.AddInPlace(line);
    ++linesAdded_;
    return true;
  }
  void AdoptBytes(TBlockArena& bytes) override { lines_.AdoptBytes(bytes); }
  bool LegacyNames() const { return legacyNames_; }
  int Lines() const { return linesAdded_; }
  // The message of the first inner archive that could not be read; empty for none.
  const std::string& FirstFailure() const { return firstFailure_; }

 protected:
  bool TellInnerFailure(std::string_view /*archivePath*/, std::string_view message) override {
    if (firstFailure_.empty()) firstFailure_ = message;
    return true;
  }
  bool Line(std::string_view line) override {
    lines_.Add(line);
    ++linesAdded_;
    return true;
  }

 private:
  TMemoLines& lines_;
  int replaceFrom_;
  bool legacyNames_ = false;
  int linesAdded_ = 0;
  std::string firstFailure_;
};

}  // namespace

TWindowCommands::TWindowCommands() = default;
TWindowCommands::~TWindowCommands() = default;

void TWindowCommands::AttachView(TEditor& view) {
  lines_ = std::make_unique<TMemoLines>(view);
}

std::optional<std::string> TWindowCommands::Run(TFileDialog& dialog) {
  std::optional<std::string> chosen = RunFileDialog(dialog);
  if (chosen) dialog.Returned(*chosen);
  return chosen;
}

void TWindowCommands::ChooseFile() {
  if (const std::optional<std::string> chosen = Run(openDialog_)) {
    lines_->Clear();
    listed_.reset();
    SetPathText(*chosen);
    SwitchCommands(true);
    SwitchView(true);
  } else {
    SwitchCommands(false);
    SwitchView(false);
  }
}

void TWindowCommands::OpenPath(const std::string& path) {
  // The file dialog starts where a file was opened, not at an address.
  if (!TArchivePath(path).IsWeb()) openDialog_.Returned(path);
  lines_->Clear();
  listed_.reset();
  SetPathText(path);
  SwitchCommands(true);
  SwitchView(true);
  ListFile();
}

void TWindowCommands::PathEntered(bool listOn) {
  if (listOn) {
    ListFile();
    return;
  }
  PathPasted();
}

bool TWindowCommands::BringsAnAddress(std::string_view before, std::string_view after) {
  if (!IsWebAddress(after) || before.find("://") != std::string_view::npos) return false;
  // What the edit put in: after, less what it kept of before at its start and at its end.
  std::size_t kept = 0;
  while (kept < before.size() && kept < after.size() && before[kept] == after[kept]) ++kept;
  std::size_t keptAtEnd = 0;
  while (keptAtEnd < before.size() - kept && keptAtEnd < after.size() - kept &&
         before[before.size() - 1 - keptAtEnd] == after[after.size() - 1 - keptAtEnd])
    ++keptAtEnd;
  // "http://" and a host's first character, at the least, in one edit.
  constexpr std::size_t kLeast = 8;
  return after.size() - kept - keptAtEnd >= kLeast;
}

void TWindowCommands::PathPasted() {
  const std::string text = PathText();
  if (IsWebAddress(text)) OpenPath(text);
}

TArchivePath TWindowCommands::TakePathText() {
  const std::string text = PathText();
  if (hiddenUserInfo_ && text == hiddenUserInfo_->shown)
    return TArchivePath(hiddenUserInfo_->typed);
  TArchivePath archive(text);
  if (archive.Shown() != text) {
    hiddenUserInfo_ = THiddenUserInfo{archive.Shown(), text};
    SetPathText(archive.Shown());
  }
  return archive;
}

void TWindowCommands::ListFile() {
  const TArchivePath archive = TakePathText();
  // An address has no file to test; its reading says what is wrong with it.
  if (!archive.IsWeb()) {
    if (!FileExists(archive.Text())) return;
    CheckOpenClose(archive.Text());
  }
  LoadZipFileList();
}

void TWindowCommands::LoadZipFileList() {
  const TArchivePath archive = TakePathText();
  listed_.reset();
  // An address is always read as an archive: one whose path is not a ".zip" is refused there.
  if (!archive.IsWeb() && ExtractFileExt(archive.Text()) != ".zip")
    lines_->LoadFromFile(archive.Text());
  else
    ListArchiveAt(archive, 0, -1);
  SwitchView(true);
}

void TWindowCommands::ListArchiveAt(const TArchivePath& archive, int setting, int replaceFrom) {
  TViewLines view(*lines_, replaceFrom);
  TTransfer transfer;
  const int before = lines_->Count();
  // Only a reading from a web server is slow enough to show its progress and to be cancelled.
  const std::unique_ptr<TListingWait> wait =
      archive.IsWeb() ? RemoteWait(transfer, archive.Shown()) : nullptr;
  try {
    ListArchiveAlongside(archive, view, setting, &transfer, wait.get(), nesting_);
  } catch (const ECancelled&) {
    // Cancel leaves the view as it was before List.
    lines_->RemoveFrom(std::min(before, lines_->Count()));
    return;
  }
  const int firstLine = replaceFrom >= 0 ? replaceFrom : lines_->Count() - view.Lines();
  listed_ = TListed{archive, firstLine, view.LegacyNames(), setting};
  // The rest is listed; the error dialog names the inner archive that could not be read.
  if (!view.FirstFailure().empty()) throw EZipError(view.FirstFailure());
}

TMenuChoices TWindowCommands::NestingMenu() {
  TMenuChoices menu;
  menu.title = "&Archives Inside Archives";
  menu.captions = {"Not Listed", "Listed"};
  menu.chosen = nesting_ == TNesting::kInnerArchives ? 1 : 0;
  menu.choose = [this](int index) {
    ListNested(index == 1 ? TNesting::kInnerArchives : TNesting::kNone);
  };
  return menu;
}

void TWindowCommands::ListNested(TNesting nesting) {
  if (nesting == nesting_) return;
  nesting_ = nesting;
  if (!listed_) return;
  const TListed was = *listed_;
  ListArchiveAt(was.path, was.setting, was.firstLine);
  SwitchView(true);
}

std::vector<TMenuChoices> TWindowCommands::MenuChoices() {
  return {NestingMenu(), CodePageMenu()};
}

std::vector<TWindowCommands::TCodePageItem> TWindowCommands::CodePageItems() const {
  std::vector<TCodePageItem> items;
  if (!listed_ || !listed_->legacyNames) return items;
  for (const int codePage : LegacyCodePages())
    items.push_back(
        {codePage, std::string(CodePageLanguage(codePage)) + " (" + std::to_string(codePage) + ")",
         listed_->setting == codePage});
  std::sort(items.begin(), items.end(),
            [](const TCodePageItem& a, const TCodePageItem& b) { return a.caption < b.caption; });
  items.insert(items.begin(), {0, "Automatic", listed_->setting == 0});
  return items;
}

TMenuChoices TWindowCommands::CodePageMenu() {
  TMenuChoices menu;
  menu.title = "Code Pa&ge of Names";
  std::vector<int> settings;
  for (const TCodePageItem& item : CodePageItems()) {
    if (item.chosen) menu.chosen = static_cast<int>(menu.captions.size());
    menu.captions.push_back(item.caption);
    settings.push_back(item.setting);
  }
  menu.choose = [this, settings](int index) {
    ListInCodePage(settings.at(static_cast<std::size_t>(index)));
  };
  return menu;
}

void TWindowCommands::ListInCodePage(int setting) {
  if (!listed_) return;
  const TListed was = *listed_;
  // The same archive has as many lines in any page: the view stays where the user was, which
  // replacing the lines would otherwise scroll away from.
  const int firstVisible = lines_->FirstVisibleLine();
  ListArchiveAt(was.path, setting, was.firstLine);
  SwitchView(true);
  lines_->ScrollTo(firstVisible);
}

void TWindowCommands::SaveFileAs() {
  if (!Run(saveDialog_)) return;
  SaveZipFileList();
}

void TWindowCommands::SaveZipFileList() {
  if (lines_->Count() == 0) LoadZipFileList();
  lines_->SaveToFile(saveDialog_.FileName());
  SwitchView(true);
}

}  // namespace fendrel
