/* FreeRDP 2.11.7's table of X keyboard layouts and variants with their RDP keyboard layout ids
 * (libfreerdp/locale/xkb_layout_ids.c, Apache License 2.0, see LICENSE). */
#ifndef VORLIX_THIRD_PARTY_FREERDP_XKB_LAYOUT_IDS_H
#define VORLIX_THIRD_PARTY_FREERDP_XKB_LAYOUT_IDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The RDP keyboard layout id of an XKB layout and variant ("" for none); 0 when the table has
 * none. */
uint32_t find_keyboard_layout_in_xorg_rules(char* layout, char* variant);

#ifdef __cplusplus
}
#endif

#endif
