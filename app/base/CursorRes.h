// The program's own cursors (CURSOR resources, PNG pictures with their hot
// spots): the ruler's marker row and marker drags, the header's column
// edge, the grid's drag of a value.
#pragma once

#define IDC_CURSOR_TABLETOP 3101
#define IDC_CURSOR_MARKERDRAG 3102
#define IDC_CURSOR_MARKERCOPY 3103
#define IDC_CURSOR_MARKERMOVE 3104
#define IDC_CURSOR_SIZEBARH 3105
#define IDC_CURSOR_SPINCTRL_DRAG 3106

// The knob's vertical drag (an up-and-down arrow).
#define IDC_CURSOR_DRAG_VERTICAL 3107
