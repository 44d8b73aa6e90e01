#include "engine/files/files_initialization.h"

#include "engine/files/data_locations.h"
#include "engine/files/mime_types.h"
#include "engine/files/url_protocols.h"

namespace zelmar {

void InitializeZelmarFiles()
{
  RegisteredProtocols();
  UriMimeExtensions();
}

void FinalizeZelmarFiles()
{
  FinalizeUriMimeExtensions();
  FinalizeDataLocations();
  FinalizeRegisteredProtocols();
}

} // namespace zelmar
