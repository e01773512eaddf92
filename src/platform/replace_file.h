// Writing a file in place of another without ever losing it: the bytes go
// to a new temporary file beside the target (the same folder, so that the
// rename stays on one file system); committing flushes it to the disk and
// renames it over the target in one step. A failure anywhere removes the
// temporary and leaves the target as it was. Any thread, one replacement
// per record.
#ifndef QV_PLATFORM_REPLACE_FILE_H
#define QV_PLATFORM_REPLACE_FILE_H

#include <string>

struct replacement_file {
	int fd = -1;
	std::string target;
	std::string temporary;
};

// Creates the temporary (the mode of the file it replaces, or 0666 less
// the umask); 0 with errno set when it cannot be made (a missing folder, a
// plain file in its place, ...) or the user may not write the target
// (EACCES, EROFS).
int begin_replacement(const char *target, replacement_file *file);
// The writer's own stream on the temporary: a duplicate of its descriptor,
// which the writer closes; -1 on failure.
int replacement_stream_fd(const replacement_file *file);
// fsync, close and rename; 1 when the target now holds the new bytes, 0
// (errno set, the temporary removed, the target untouched) otherwise.
int commit_replacement(replacement_file *file);
// Closes and removes the temporary; the target stays as it was.
void abandon_replacement(replacement_file *file);

#endif
