// Resource ids of the Go menu's search.
#pragma once

#define IDS_SEARCH_WRAP 16702
#define IDS_SEARCH_NONE 16774
