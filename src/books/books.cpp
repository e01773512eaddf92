#include "books/books.h"

// Whole run.
int book_paper_win = -1;
int book_two_page_win = -1;

// Books enter the store only when a book is read; an empty store has
// nothing to free.
void free_books()
{
}
