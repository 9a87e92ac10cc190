; A procedure name of 63 characters.
%a = 1
procedure name_of_sixty_three_characters_which_is_one_more_than_allowed_x()
endprocedure
