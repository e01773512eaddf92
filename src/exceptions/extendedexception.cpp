/*
 * Keeps what a raised error carries and renders it as one line of text. The constructor copies its
 * arguments into the object; the first what() or get_full_description() builds the line and stores
 * it in full_description, and later calls return that stored text. An empty full_description
 * therefore means "not built yet".
 */
#include "exceptions/extendedexception.h"

namespace quorvane
{

ExtendedException::ExtendedException(std::uint32_t number, const std::string &description,
	const char *error_name, const char *file, const char *function, std::uint32_t line):
	number(number), description(description), error_name(error_name), file(file),
	function(function), line(line)
{
}

ExtendedException::ExtendedException(const ExtendedException &other):
	std::exception(other), number(other.number), description(other.description),
	error_name(other.error_name), file(other.file), function(other.function),
	line(other.line)
{
}

ExtendedException &ExtendedException::operator=(const ExtendedException &other)
{
	// Self-assignment has to leave here, or the clear() below would empty the text that an earlier
	// what() pointer refers to.
	if (this == &other)
		return *this;
	std::exception::operator=(other);
	number = other.number;
	description = other.description;
	error_name = other.error_name;
	file = other.file;
	function = other.function;
	line = other.line;
	// A non-empty cache counts as finished, so without this the old text would be returned for the
	// new values.
	full_description.clear();
	return *this;
}

ExtendedException::~ExtendedException() noexcept
{
}

const char *ExtendedException::what() const noexcept
{
	try {
		return get_full_description().c_str();
	} catch (...) {
		// Out of memory while building the text: the description still tells.
		return description.c_str();
	}
}

const std::string &ExtendedException::get_full_description() const
{
	if (!full_description.empty())
		return full_description;

	std::ostringstream text;
	// Keeps the digits ungrouped under any global locale: 1234 stays "1234".
	text.imbue(std::locale::classic());
	// Number 3, "io_error" and "No file" give "EXTENDED EXCEPTION(3:io_error): No file", then the
	// place.
	text << "EXTENDED EXCEPTION(" << number << ":" << error_name << "): " << description;
	if (line != 0)
		text << " in " << function << " at " << file << " (line " << line << ")";
	full_description = text.str();
	return full_description;
}

std::uint32_t ExtendedException::get_number() const
{
	return number;
}

const std::string &ExtendedException::get_file() const
{
	return file;
}

const std::string &ExtendedException::get_function() const
{
	return function;
}

std::uint32_t ExtendedException::get_line() const
{
	return line;
}

const std::string &ExtendedException::get_description() const
{
	return description;
}

} // namespace quorvane
