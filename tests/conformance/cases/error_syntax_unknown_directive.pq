; A line beginning with "#" that is none of the three directives.
%a = 1
#pragma once
