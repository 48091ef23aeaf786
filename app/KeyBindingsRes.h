// Resource ids of the key bindings, their dialog and the owner-drawn menus.
#pragma once

#define IDS_KEY_CTRL 16453
#define IDS_KEY_SHIFT 16454
#define IDS_KEY_ALT 16455
#define IDS_KEY_HOME 16456
#define IDS_KEY_END 16457
#define IDS_KEY_LEFT 16458
#define IDS_KEY_RIGHT 16459
#define IDS_KEY_UP 16460
#define IDS_KEY_DOWN 16461
#define IDS_KEY_PGUP 16462
#define IDS_KEY_PGDN 16463
