#pragma once

#include <string_view>

// The fixed lines every request carries after its request line, as the site's pages expect them.
inline constexpr std::u16string_view kRequestLines =
    u"Accept: image/gif, image/jpeg, image/pjpeg, image/pjpeg, application/x-shockwave-flash, "
    u"application/x-ms-application, application/x-ms-xbap, application/vnd.ms-xpsdocument, "
    u"application/xaml+xml, */*\r\n"
    u"Accept-Language: zh-cn\r\n"
    u"User-Agent: Corvane/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET CLR "
    u"1.1.4322; .NET CLR 3.0.4506.2152; .NET CLR 3.5.30729; LEN2; .NET CLR 2.0.50727; "
    u".NET4.0C; .NET4.0E)\r\n"
    u"Accept-Encoding: gzip, deflate\r\n";
