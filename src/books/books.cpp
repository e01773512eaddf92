#include "books/books.h"

// Whole run.
int book_paper_win = -1;
int book_two_page_win = -1;
float book_text_size = 1.0f;
int book_reload = 0;

// Books enter the store only when a book is read; an empty store has
// nothing to free.
void free_books()
{
}

void init_books()
{
}

void load_encyclopedia_file(const char *)
{
}

void free_encyclopedia()
{
}
