; A variable name of 31 characters; 30 are allowed.
%name_of_thirty_characters_okay = 1
%name_of_thirty_one_characters_n = 1
