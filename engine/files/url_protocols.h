#pragma once
// The process-wide registry of URL protocols: for each scheme, how to read,
// write, test for existence, list and type its URLs; and the built-in
// handlers (local files, data: URIs, inline script text, the engine schemes).
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/base/registry.h"
#include "engine/base/streams.h"
#include "engine/files/find_files.h"
#include "engine/files/uri.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EProtocolAlreadyRegistered, Exception)

using TUrlReadEvent = TDelegate<TStreamPtr(const std::string &Url, std::string &MimeType)>;
using TUrlWriteEvent = TDelegate<TStreamPtr(const std::string &Url)>;
using TUrlExistsEvent = TDelegate<TUriExists(const std::string &Url)>;
using TUrlFindFilesEvent = TDelegate<void(const std::string &UrlPath, const std::string &Mask,
                                          TFoundFileMethod FileEvent, bool &StopSearch)>;
using TUrlMimeTypeEvent = TDelegate<std::string(const std::string &Url, bool &Gzipped)>;

class TUrlAsynchronousReader;
/* Creates the asynchronous reader of a protocol. */
using TUrlAsynchronousReaderClass = std::unique_ptr<TUrlAsynchronousReader> (*)();

class TRegisteredProtocol : public TObject {
  ZELMAR_CLASS_NAME(TRegisteredProtocol)
public:
  TUrlReadEvent ReadEvent;
  TUrlWriteEvent WriteEvent;
  /* When set, downloads run through a reader it creates instead of ReadEvent. */
  TUrlAsynchronousReaderClass AsynchronousReader = nullptr;
  TUrlExistsEvent ExistsEvent;
  TUrlFindFilesEvent FindFilesEvent;
  std::string Name; // lower case; empty for plain file names
  TUrlMimeTypeEvent MimeTypeEvent;

  /* Whether MimeTypeEvent is the built-in extension rule (TUrlFile::MimeType). */
  bool MimeTypeFromUrlExtension() const;
  void SetMimeTypeFromUrlExtension(bool Value);

  /* Found by Name, ignoring ASCII case. */
  TRegistryKeys RegistryKeys() const { return TRegistryKeys::OfName(Name); }
};

class TRegisteredProtocols : public TObject {
  ZELMAR_CLASS_NAME(TRegisteredProtocols)
public:
  /* The record named Name (lower-cased first), or null. */
  TRegisteredProtocol *Find(const std::string &Name) const;
  /* Appends a record with every event unset. Raises EProtocolAlreadyRegistered
     for a taken name and Exception for an invalid one. */
  TRegisteredProtocol *Add(const std::string &Name);
  void Remove(TRegisteredProtocol *Protocol);
  size_t Count() const { return FItems.Count(); }
  /* The records in registration order. */
  const TRegistry<TRegisteredProtocol> &Entries() const { return FItems; }

private:
  TRegistry<TRegisteredProtocol> FItems{{rrNameIgnoreCase, rrNameUnique}};
};

/* The registry, created with the built-in protocols on the first call. */
TRegisteredProtocols &RegisteredProtocols();
TRegisteredProtocol *RegisterUrlProtocol(const std::string &Name, TUrlReadEvent ReadEvent,
                                         TUrlWriteEvent WriteEvent, bool MimeTypeFromUrlExtension);
TRegisteredProtocol *FindUrlProtocol(const std::string &Name);
bool IsRegisteredUrlProtocol(const std::string &Name);
/* Removes the record; an unknown name does nothing. */
void UnregisterUrlProtocol(const std::string &Name);
/* The MIME type reported by the URL's protocol; empty (with a warning) for an
   unknown protocol. */
std::string ProtocolMimeType(const std::string &Url, bool &Gzipped);
/* Warns when files are opened before that is reliable. Never fails. */
void CheckFileAccessSafe(const std::string &Url);
/* Frees the registry (program end). */
void FinalizeRegisteredProtocols();

// Built-in handlers ----------------------------------------------------------

struct TUrlFile {
  static TStreamPtr Read(const std::string &Url, std::string &MimeType);
  /* Creates missing directories; the file is replaced only when the returned
     stream finishes (TSaveFileStream). */
  static TStreamPtr Write(const std::string &Url);
  static TUriExists Exists(const std::string &Url);
  static std::string MimeType(const std::string &Url, bool &Gzipped);
};
struct TUrlZelmarData {
  static TUriExists Exists(const std::string &Url);
};
struct TUrlZelmarConfig {
  static TUriExists Exists(const std::string &Url);
};
struct TUrlData {
  static TStreamPtr Read(const std::string &Url, std::string &MimeType);
  static std::string MimeType(const std::string &Url, bool &Gzipped);
  static TUriExists Exists(const std::string &Url);
};
struct TUrlEcmaScript {
  static TStreamPtr Read(const std::string &Url, std::string &MimeType);
  static std::string MimeType(const std::string &Url, bool &Gzipped);
};
struct TUrlZelmarScript {
  static TStreamPtr Read(const std::string &Url, std::string &MimeType);
  static std::string MimeType(const std::string &Url, bool &Gzipped);
};
struct TUrlCompiled {
  static TStreamPtr Read(const std::string &Url, std::string &MimeType);
  static std::string MimeType(const std::string &Url, bool &Gzipped);
};

} // namespace zelmar
