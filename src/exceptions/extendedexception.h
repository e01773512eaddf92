// The one exception type of the program: an error number with its name, a
// description, and the source file, function and line of the raising place,
// rendered as one line of text by what(). Raise it only through
// EXTENDED_EXCEPTION; catch it by reference, as itself or as std::exception.
// The full text is built on first request without a lock: an exception is
// handled by the thread that raised it.
#ifndef QV_EXCEPTIONS_EXTENDEDEXCEPTION_H
#define QV_EXCEPTIONS_EXTENDEDEXCEPTION_H

#include <cstdint>
#include <exception>
#include <locale>
#include <sstream>
#include <string>

namespace quorvane
{

class ExtendedException: public std::exception
{
public:
	// Only these numbers are ever raised.
	enum ExceptionCodeType {
		item_not_found = 2,
		io_error = 3,
		internal_error = 7
	};

	ExtendedException(std::uint32_t number, const std::string &description,
		const char *error_name, const char *file, const char *function,
		std::uint32_t line);
	// Copies and assignments build their own full text when asked.
	ExtendedException(const ExtendedException &other);
	ExtendedException &operator=(const ExtendedException &other);

	virtual ~ExtendedException() noexcept;
	// Valid while the object lives and is not assigned to.
	virtual const char *what() const noexcept override;
	virtual const std::string &get_full_description() const;
	virtual std::uint32_t get_number() const;
	virtual const std::string &get_file() const;
	virtual const std::string &get_function() const;
	virtual std::uint32_t get_line() const;
	virtual const std::string &get_description() const;

private:
	std::uint32_t number;
	std::string description;
	std::string error_name;
	std::string file;
	std::string function;
	// 0: no location known, the full text then ends after the description.
	std::uint32_t line;
	mutable std::string full_description;
};

} // namespace quorvane

// `error` is one of the names of ExceptionCodeType; `description` is a chain
// of items for operator<<, e.g. "Bad entry " << index.
#define EXTENDED_EXCEPTION(error, description) \
	do { \
		std::stringstream qv_extended_exception_text(std::ios::in | std::ios::out); \
		qv_extended_exception_text.imbue(std::locale::classic()); \
		qv_extended_exception_text << description; \
		throw quorvane::ExtendedException(quorvane::ExtendedException::error, \
			qv_extended_exception_text.str(), #error, __FILE__, __func__, __LINE__); \
	} while (false)

#endif
