/*
 * Composes the whole message once in the constructor, so that what() only returns a pointer and
 * can keep its noexcept promise.
 */
#include "flightplan/parsers/IcaoFplException.h"

namespace zuz::fplparser {

IcaoFplException::IcaoFplException(int code, std::uint32_t position, std::string detail)
    : mCode(code), mPosition(position), mDetail(std::move(detail)) {
    mMessage = "ICAOFPL exception " + std::to_string(code) + " at " + std::to_string(position);
    if (!mDetail.empty()) {
        mMessage += "\n" + mDetail;
    }
}

}  // namespace zuz::fplparser
