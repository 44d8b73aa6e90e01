#include "engine/files/design_translation.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/base/resource_strings.h"
#include "engine/base/stream_utils.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/download.h"
#include "engine/files/find_files.h"
#include "engine/files/uri.h"

namespace zelmar {

namespace {

TGlobalOwner<TZelmarMOFile> DesignCatalogue;

std::string ReadWholeUrl(const std::string &Url)
{
  TStreamPtr Stream = Download(Url, TStreamOptions{TStreamOption::soForceMemoryStream});
  return ReadStreamToString(*Stream);
}

std::string ContextKey(const std::string &Context, const std::string &Id)
{
  return Context + '\x04' + Id;
}

/* Decodes UTF-8, skipping bytes that do not start a valid sequence. */
void ForEachCodePoint(std::string_view S, const std::function<void(Cardinal)> &Add)
{
  std::size_t I = 0;
  while (I < S.size()) {
    const auto B = static_cast<unsigned char>(S[I]);
    std::size_t Length;
    Cardinal CodePoint;
    if (B < 0x80) {
      Length = 1;
      CodePoint = B;
    } else if ((B & 0xE0) == 0xC0) {
      Length = 2;
      CodePoint = B & 0x1F;
    } else if ((B & 0xF0) == 0xE0) {
      Length = 3;
      CodePoint = B & 0x0F;
    } else if ((B & 0xF8) == 0xF0) {
      Length = 4;
      CodePoint = B & 0x07;
    } else {
      ++I;
      continue;
    }
    bool Valid = I + Length <= S.size();
    for (std::size_t K = 1; Valid && K < Length; ++K) {
      const auto C = static_cast<unsigned char>(S[I + K]);
      if ((C & 0xC0) != 0x80)
        Valid = false;
      else
        CodePoint = (CodePoint << 6) | (C & 0x3F);
    }
    if (!Valid) {
      ++I;
      continue;
    }
    Add(CodePoint);
    I += Length;
  }
}

class TTranslateDesignHelper {
public:
  TTranslateDesignHelper(const TZelmarMOFile &Catalogue, const std::string &GroupName)
      : FCatalogue(Catalogue), FGroupName(GroupName)
  {
  }
  void Translate(TZelmarComponent *Sender, const std::string &PropertyName, std::string &PropertyValue)
  {
    const std::string Key =
        ContextKey(DesignTranslationContext, FGroupName + "." + Sender->Name() + "." + PropertyName);
    if (FCatalogue.ContainsKey(Key))
      PropertyValue = FCatalogue.Translate(Key);
    else
      WriteWarning(
          "",
          Format("Translation id \"%s\" is not present in the GetText MO file. Translation was done for an "
                 "outdated UI file, add new keys to the GetText PO files and translate them and recreate MO "
                 "file.",
                 {Key}));
  }

private:
  const TZelmarMOFile &FCatalogue;
  std::string FGroupName;
};

class TComponentHandler {
public:
  explicit TComponentHandler(const std::string &GroupName) : FGroupName(GroupName) {}
  void Handle(TZelmarComponent *Sender, const std::string &PropertyName, std::string &PropertyValue)
  {
    Result += FormatPoEntry(DesignTranslationContext, FGroupName + "." + Sender->Name() + "." + PropertyName,
                            PropertyValue, true);
  }
  std::string Result;

private:
  std::string FGroupName;
};

void TranslateWithDesignCatalogue(TComponent *Component, const std::string &GroupName)
{
  if (DesignCatalogue)
    TranslateDesignProperties(Component, GroupName, *DesignCatalogue);
}

} // namespace

// TZelmarMOFile ---------------------------------------------------------------------

TZelmarMOFile::TZelmarMOFile(const std::string &Url)
try : TMOFile(ReadWholeUrl(Url)) {
} catch (EDataError &E) {
  E.SetUrlWhenUnknown(Url);
}

bool TZelmarMOFile::ContainsKey(const std::string &Key) const
{
  for (Integer I = 0; I < Count(); ++I)
    if (Source(I) == Key)
      return true;
  return false;
}

bool TZelmarMOFile::ContainsKey(const std::string &Context, const std::string &Id) const
{
  return ContainsKey(ContextKey(Context, Id));
}

std::string TZelmarMOFile::Translate(const std::string &Context, const std::string &Id) const
{
  return TMOFile::Translate(ContextKey(Context, Id));
}

void TZelmarMOFile::AddAllTranslatedCharacters(const std::function<void(Cardinal CodePoint)> &Add) const
{
  for (Integer I = 0; I < Count(); ++I)
    ForEachCodePoint(Translation(I), Add);
}

std::unique_ptr<TZelmarMOFile> OpenMoFile(const std::string &Url)
{
  return std::make_unique<TZelmarMOFile>(Url);
}

void AddTranslatedCharacters(const std::string &Url, const std::function<void(Cardinal CodePoint)> &Add)
{
  OpenMoFile(Url)->AddAllTranslatedCharacters(Add);
}

// Design translation ------------------------------------------------------------------

void UseDesignTranslations(const std::string &MoUrl)
{
  DesignCatalogue.reset();
  TranslateDesignHook = nullptr;
  if (!MoUrl.empty()) {
    DesignCatalogue = OpenMoFile(MoUrl);
    TranslateDesignHook = &TranslateWithDesignCatalogue;
  }
}

void TranslateDesignProperties(TComponent *Component, const std::string &GroupName,
                               const TZelmarMOFile &Catalogue)
{
  TTranslateDesignHelper Helper(Catalogue, GroupName);
  TranslateAllProperties(Component,
                         TTranslatePropertyEvent::Method<&TTranslateDesignHelper::Translate>(&Helper));
}

// Resource strings ---------------------------------------------------------------------

void TranslateResourceStrings(const TMOFile &Catalogue)
{
  std::string Translated;
  for (TResourceString *S : ResourceStrings()) {
    // The entry with the string's name as context wins over the plain one.
    if ((Catalogue.Find(ContextKey(S->Name(), S->Original()), Translated) ||
         Catalogue.Find(S->Original(), Translated)) &&
        !Translated.empty())
      S->SetText(Translated);
    else
      S->SetText(S->Original());
  }
}

void TranslateResourceStringsFromUrl(const std::string &Url)
{
  const std::unique_ptr<TZelmarMOFile> Catalogue = OpenMoFile(Url);
  TranslateResourceStrings(*Catalogue);
}

std::string GenerateResourceStringsPo()
{
  // One entry per original text (a catalogue holds each msgid once), naming every string
  // that has it.
  std::vector<std::pair<std::string, std::string>> Entries; // original, names
  std::map<std::string, std::size_t> IndexOfOriginal;
  for (const TResourceString *S : ResourceStrings()) {
    const auto [It, Added] = IndexOfOriginal.emplace(S->Original(), Entries.size());
    if (Added)
      Entries.push_back({S->Original(), S->Name()});
    else
      Entries[It->second].second += " " + S->Name();
  }
  std::string Result;
  for (const auto &[Original, Names] : Entries)
    Result += "#: " + Names + "\nmsgid " + PoQuoteString(Original) + "\nmsgstr \"\"\n\n";
  return Result;
}

void FinalizeDesignTranslation()
{
  if (TranslateDesignHook == &TranslateWithDesignCatalogue)
    TranslateDesignHook = nullptr;
  DesignCatalogue.reset();
}

// PO generation ------------------------------------------------------------------------

std::string PoQuoteString(const std::string &Text)
{
  std::string Result = "\"";
  for (char C : Text) {
    switch (C) {
    case '\r':
      break;
    case '\\':
      Result += "\\\\";
      break;
    case '\n':
      Result += "\\n";
      break;
    case '"':
      Result += "\\\"";
      break;
    default:
      Result += C;
    }
  }
  Result += '"';
  return Result;
}

std::string FormatPoEntry(const std::string &Context, const std::string &Id, const std::string &Text,
                          bool ContextForm)
{
  if (Id.empty())
    throw ETranslationEmptyId(Format("Empty id for \"%s\"", {Text}));
  if (Id.find(' ') != std::string::npos)
    throw ETranslationEmptyId(Format("Translation id contains space \"%s\"", {Id}));
  std::string Result;
  std::string MsgId, MsgStr;
  if (ContextForm) {
    if (!Context.empty())
      Result += "msgctxt " + PoQuoteString(Context) + "\n";
    MsgId = Id;
    MsgStr = Text;
  } else {
    if (Text.empty())
      return "";
    Result += "#: " + Id + "\n";
    if (!Context.empty())
      Result += "msgctxt " + PoQuoteString(Context) + "\n";
    MsgId = Text;
  }
  Result += "msgid " + PoQuoteString(MsgId) + "\n";
  Result += "msgstr " + PoQuoteString(MsgStr) + "\n";
  Result += "\n";
  return Result;
}

std::string GenerateGetTextPo(TComponent *Component, const std::string &GroupName)
{
  Check(!GroupName.empty(), "GenerateGetTextPo requires non-empty GroupName");
  TComponentHandler Handler(GroupName);
  TranslateAllProperties(Component, TTranslatePropertyEvent::Method<&TComponentHandler::Handle>(&Handler));
  return Handler.Result;
}

std::string GenerateGetTextPo(const std::string &FileMask)
{
  const auto Files = FindFilesList(FileMask, false, TFindFilesOptions{ffRecursive});
  std::string Result;
  for (const TFileInfo &File : *Files) {
    TComponent Owner(nullptr);
    TComponent *Root = ComponentLoad(File.Url, &Owner);
    const auto Dot = File.Name.rfind('.');
    Result += GenerateGetTextPo(Root, Dot == std::string::npos ? File.Name : File.Name.substr(0, Dot));
  }
  WriteLog("", Format("Generated GetText PO for %d files matching \"%s\"",
                      {static_cast<Integer>(Files->size()), FileMask}));
  return Result;
}

} // namespace zelmar
