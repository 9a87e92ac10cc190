; An assignment operator the language does not have.
%a := 1
