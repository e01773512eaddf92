// The help window "Aide": the editor's help from editeur_help.xml, a row
// of tabs across the top and one page of coloured text of the selected
// tab, paged with the arrows on the right.
//
// The window keeps no model of the help: each frame walks the whole
// document and draws the tab headers and the selected tab's page as it
// meets them. Elements (names in any case, nesting freely):
//   <Tab name=".." id="n" pages="last page">  text after it is tab n's;
//       "pages" counts for the selected tab only after its "id"
//   <Page id="n">                              text after it is page n's
//   <Text color=".." x=".." y=".." size="percent">words</Text>
//   <nl/>                                      a new line
// Numbers are C numbers of any base; they are held to +-1048576, and a
// "pages" below 0 reads as 0, so that the scroll marker and the tab
// positions are always computed within an int.
//
// The document is read at start-up and kept to the end. Main thread only.
#ifndef QV_MAP_EDITOR_HELP_WINDOW_H
#define QV_MAP_EDITOR_HELP_WINDOW_H

#include <cstdint>

#include <libxml/tree.h>

const int HELP_WINDOW_WIDTH = 505;
const int HELP_WINDOW_HEIGHT = 520;
const int HELP_TAB_WIDTH = 120;
const int HELP_NUMBER_LIMIT = 1 << 20;

// Whole run: the document (null when it could not be read).
extern xmlDoc *help_doc;
extern int help_window_win;
// The tab and page shown, the selected tab's last page, the number of
// tabs (one more than the highest id met).
extern int selected_tab, cur_page, max_pages, n_tabs;
// Per frame, the walk: the current tab and page ids, the pen, the text
// scale and colour.
extern int tab_read, page_read;
extern char tab_name[20];
extern int help_x, help_y;
extern double help_zoom;
extern float help_r, help_g, help_b;

xmlDoc *LoadXML(const char *file_name);
void FreeXML(xmlDoc *document);
// Reads editeur_help.xml from the data folder (start-up).
void load_help_document();
// Creates the window on first use, else shows and raises it.
void display_help_window();
struct window_record;
int display_help_window_handler(window_record *win);
int check_help_window_interface(window_record *win, int mx, int my, uint32_t flags);
void draw_xml_help(xmlDoc *document, int tab, int page);
void ReadCategoryXML(xmlNode *node, int tab, int page);
// 1 when the name is in the colour table (help_r, g, b then set).
int GetColorFromName(const char *name);
int calc_line_len();
// A C number of any base, held to +-HELP_NUMBER_LIMIT.
int help_number(const char *text);

#endif
