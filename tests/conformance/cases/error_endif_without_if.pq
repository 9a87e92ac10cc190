; endif without if.
%a = 1
endif()
