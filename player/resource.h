// Resource ids of the play-list player.
#pragma once

#define IDS_CAROUSET_TITLE 1
#define IDS_END_OF_LIST 10
#define IDS_PLAYLIST_TOO_BIG 22
#define IDS_PLAYLIST_BAD_FORMAT 23
#define IDS_PLAYLIST_MISSING_FILES 35
#define IDS_LIST_FONT_FACE 41
