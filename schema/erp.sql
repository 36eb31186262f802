-- ERP database read and written by the DANFE program (SQLite).
--
-- Types: INTEGER for codes, counters and flags (0 = false, any other value = true), REAL for
-- amounts and quantities, TEXT for texts and for dates ('YYYY-MM-DD', with ' HH:MM:SS' for a
-- date and time).  Table and column names are the ones the ERP uses and must stay as they are.
-- Columns that a joined statement reads from one table never appear in another table of the
-- same statement (Descricao, Nome, Tipo_do_Produto, ...), so that no name is ambiguous.
-- Every lookup goes through a primary key or an index: a load never reads a table whole.

CREATE TABLE Tabela_Config (
  Codigo INTEGER PRIMARY KEY,
  Minha_UN INTEGER                      -- the installation's own business unit (the emitter)
);

CREATE TABLE Tabela_Unidade_Negocio (
  Codigo INTEGER PRIMARY KEY,
  Razao_social TEXT,
  Descricao TEXT,                       -- trade name
  IE TEXT,
  InscricaoMunicipal TEXT,
  CNPJ TEXT,
  email TEXT,
  Endereco_Logradouro TEXT,
  Endereco_Numero TEXT,
  Endereco_Complemento TEXT,
  Bairro TEXT,
  Codigo_Cidade TEXT,                   -- IBGE municipality code; blank = look it up
  Cidade TEXT,
  UF TEXT,
  CEP TEXT,
  Telefones TEXT
);

CREATE TABLE Tabela_Cli (
  Codigo INTEGER PRIMARY KEY,
  Nome TEXT,
  Ie TEXT,
  Email TEXT,
  CNPJ TEXT,
  Cic TEXT,                             -- CPF
  Codigo_Cidade TEXT,
  Endereco_Logradouro TEXT,
  Endereco_Numero TEXT,
  Endereco_Complemento TEXT,
  Bairro TEXT,
  Cidade TEXT,
  Uf TEXT,
  Cep TEXT,
  Pais TEXT,
  Telefone TEXT,
  Endereco_Logradouro_Ent TEXT,         -- delivery address
  Endereco_Numero_Ent TEXT,
  Endereco_Complemento_Ent TEXT,
  Bairro_ent TEXT,
  Cidade_ent TEXT,
  Uf_ent TEXT,
  Codigo_Cidade_Ent TEXT,
  Transportadora INTEGER                -- the customer's usual carrier
);

CREATE TABLE Tabela_For (
  Codigo INTEGER PRIMARY KEY,
  Nome TEXT,
  Ie TEXT,
  Email TEXT,
  CNPJ TEXT,
  Codigo_Cidade TEXT,
  Endereco_Logradouro TEXT,
  Endereco_Numero TEXT,
  Endereco_Complemento TEXT,
  Bairro TEXT,
  Cidade TEXT,
  Uf TEXT,
  Cep TEXT,
  Pais TEXT,
  Telefone TEXT
);

CREATE TABLE Tabela_Trans (
  Codigo INTEGER PRIMARY KEY,
  Nome TEXT,
  IE TEXT,
  CNPJ TEXT,
  Endereco_Logradouro TEXT,
  Endereco_Numero TEXT,
  Endereco_Complemento TEXT,
  Cidade TEXT,
  UF TEXT
);

CREATE TABLE Tabela_Notas (             -- invoice types
  Codigo INTEGER PRIMARY KEY,
  Descricao TEXT,
  Natureza TEXT,                        -- nature of operation
  Entrada INTEGER                       -- inbound
);

CREATE TABLE Tabela_Fun (               -- employees
  Codigo INTEGER PRIMARY KEY,
  Nome TEXT
);

CREATE TABLE Tabela_Pgto (              -- payment methods
  Codigo INTEGER PRIMARY KEY,
  Descricao TEXT
);

CREATE TABLE Tabela_Habilita (          -- permissions per employee
  Codigo INTEGER,
  Funcionario INTEGER,
  Habilitado INTEGER
);
CREATE UNIQUE INDEX id_habilita ON Tabela_Habilita (Codigo, Funcionario);

CREATE TABLE Tabela_Nota1 (             -- invoice headers
  Link INTEGER PRIMARY KEY,
  Tipo INTEGER,                         -- 2 = with installments, 20 = to an own business unit
  Numero INTEGER,
  Dia TEXT,
  Funcionario INTEGER,
  Fornecedor INTEGER,
  Cliente INTEGER,                      -- customer, or business unit when Tipo = 20
  Desconto REAL,
  Valor REAL,
  Frete REAL,
  Formapgto INTEGER,
  Flag INTEGER,
  Valor_IPI REAL,
  DespAcess REAL,
  Valor_ICM REAL,
  Data_NF_Compra TEXT,
  Num_maquina INTEGER,
  Consignada INTEGER,
  Seguro REAL,
  Serie TEXT,
  Situacao INTEGER,
  Base_ICM_ST REAL,
  Valor_ICM_ST REAL,
  Unidade_Negocio INTEGER,
  Data_Inclusao TEXT,
  Base_ICM REAL,
  Tipo_Nota INTEGER,
  Cfop TEXT,
  QuantidadeVolumes TEXT,
  EspecieVolumes TEXT,
  PesoBrutoVolumes TEXT,
  PesoLiquidoVolumes TEXT,
  Transportadora INTEGER,
  Retencao REAL,
  Valor_PIS REAL,
  Valor_Cofins REAL,
  IR REAL,
  ContribuicaoSocial REAL,
  FreteDestinatario INTEGER,
  DadosAdicionais TEXT,
  Data_Entrega TEXT,
  PDOFechado INTEGER,
  Atacado INTEGER,
  CliAutorizado INTEGER,
  Abatimento REAL,
  Tipo_Impressao INTEGER,               -- 4 = electronic invoice
  Numero_ECF TEXT,
  Valor_ISS REAL,
  Base_ISS REAL,
  Base_PIS REAL,
  Base_Cofins REAL,
  Valor_a_vista REAL,
  Valor_a_prazo REAL,
  ChaveNFe TEXT,
  NaoMovimentouEstoque INTEGER,
  StatusPDO INTEGER,
  CUPOM INTEGER,
  ProtocoloNFe TEXT,
  MarcaVolumes TEXT,
  NumeracaoVolumes TEXT,
  PlacaVeiculo TEXT,
  UFVeiculo TEXT,
  CodigoANTT TEXT,
  FuncionarioTxNfe INTEGER,
  DataTxNfe TEXT,
  StatusNFe INTEGER,
  ErroNFe TEXT
);

CREATE TABLE Tabela_Pro (               -- products
  Codigo TEXT PRIMARY KEY,
  Descricao TEXT,
  Descricao_reduzida TEXT,
  Tipo_do_Produto INTEGER,              -- 1 = service
  NCM TEXT,
  Localizacao TEXT,
  Classe_fiscal TEXT,
  Calculo_PIS TEXT,
  Calculo_Cofins TEXT,
  Calculo_IPI TEXT,
  Unidade TEXT,
  Grade INTEGER,                        -- sold by colour and size
  Serie INTEGER,                        -- carries serial numbers
  Pede_Serie INTEGER,                   -- asks for a serial number
  Tapetes INTEGER                       -- carpet sold by length
);

CREATE TABLE Tabela_Cor (               -- colours
  Codigo TEXT PRIMARY KEY,
  Nome TEXT
);

CREATE TABLE Tabela_Nota2 (             -- invoice lines; Tipo 35 = breakdown row of a line
  Link INTEGER NOT NULL,
  Tipo INTEGER,
  Numero INTEGER,
  Dia TEXT,
  Codigo TEXT,
  Quantidade REAL,
  Desconto REAL,
  Valor REAL,
  Rateio_frete REAL,
  Rateio_despacess REAL,
  Extensao TEXT,
  Num_maquina INTEGER,
  Qt_Retornada REAL,
  Rateio_seguro REAL,
  Situacao INTEGER,
  Valor_Compra REAL,
  Fator_conversao REAL,
  Cor TEXT,
  Tamanho TEXT,
  Unidade_Negocio INTEGER,
  Qt_consignada REAL,
  Numero_serie TEXT,
  Valor_Comissao REAL,
  Rateio_Retencao REAL,
  Item INTEGER,
  Cfop TEXT,
  Funcionario INTEGER,
  Valor_ICM REAL,
  Base_ICM REAL,
  Aliquota_ICM REAL,
  Situacao_Tributaria_ICM INTEGER,
  Valor_ICM_ST REAL,
  Base_ICM_ST REAL,
  Aliquota_ICM_ST REAL,
  Custo_sem_ICM REAL,
  Valor_IPI REAL,
  Base_IPI REAL,
  Aliquota_IPI REAL,
  Situacao_Tributaria_IPI REAL,
  Valor_PIS REAL,
  Base_PIS REAL,
  Aliquota_PIS REAL,
  Situacao_Tributaria_PIS REAL,
  Valor_Cofins REAL,
  Base_Cofins REAL,
  Aliquota_Cofins REAL,
  Situacao_Tributaria_Cofins REAL,
  Valor_ISS REAL,
  Base_ISS REAL,
  Aliquota_ISS REAL,
  Lista_Servico INTEGER,
  Procedencia INTEGER
);
CREATE INDEX ix_nota2_link_item ON Tabela_Nota2 (Link, Item);

CREATE TABLE Tabela_Juntar_Notas (      -- invoices joined into another one
  Link INTEGER NOT NULL,
  Link_Origem INTEGER NOT NULL
);
CREATE INDEX ix_juntar_link ON Tabela_Juntar_Notas (Link);

CREATE TABLE Tabela_Fluxo (             -- installments
  Link INTEGER NOT NULL,
  Duplicata TEXT,
  Vencimento TEXT,
  Prazo REAL,
  Dinheiro REAL,
  Cheque REAL,
  ticket REAL,
  vale REAL
);
CREATE INDEX ix_fluxo_link_vencimento ON Tabela_Fluxo (Link, Vencimento);
