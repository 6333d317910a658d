#include "content/Content.h"
namespace gen { void WriteSongs(DataFolder&) {} }
