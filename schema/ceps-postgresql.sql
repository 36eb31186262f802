-- Municipality table in the ERP's PostgreSQL database, where a server installation keeps it
-- instead of the "Ceps.mdb" file: IBGE codes by state and city.
-- Codes are texts, so that their leading zeros stay.

CREATE TABLE Tabela_Municipios_IBGE (
  UF text,                              -- state, upper case
  Cod_Uf text,                          -- IBGE state code, two digits
  Cod_Municipio text,                   -- IBGE municipality code within the state, five digits
  NomeMunicipio text,                   -- upper case, with accents
  NomeSemAcento text                    -- upper case, without accents
);
CREATE INDEX ix_municipios_nome ON Tabela_Municipios_IBGE (UF, NomeMunicipio);
CREATE INDEX ix_municipios_sem_acento ON Tabela_Municipios_IBGE (UF, NomeSemAcento);
