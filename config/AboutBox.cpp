// AboutBox
