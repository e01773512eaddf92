/*
 * Defines the message buffers with English text, sized for longer translations.
 */
#include "config/translate.h"

char reg_error_str[15] = "Error";
char cant_open_file[35] = "Can't open file";
